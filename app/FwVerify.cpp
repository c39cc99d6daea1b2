/*
 * Replays a recorded run in the game without a window and reports whether it touches the goal on
 * the frame it claims. FwVerifyRun reads and parses the run, finds its level, checks its rules and
 * only then starts the application, with the run as its watch. A callback takes the first goal and
 * asks the window to close. Each ending passes through Report, which prints one JSON line and
 * hands back the exit code. FwListStages prints the identities by which stages are found.
 */
#include "app/FwVerify.h"

#include <cstdio>
#include <optional>
#include <string>

#include "app/C_Application.h"
#include "app/FwTrace.h"
#include "game/progress/C_StageRun.h"
#include "game/progress/FwProgress.h"
#include "game/stage/C_LevelReader.h"
#include "game/stage/C_StageIdentity.h"
#include "platform/FwKeyValueFile.h"

namespace fw {

namespace {

// Frames a run may go on past its last pose before it counts as never reaching its goal: the
// goal is touched on a pose's frame or not at all, so a few are room enough.
constexpr int kFramesPastTheRun = 10;

// Starts as a damaged run with nothing known, so an early return only has to fill in why. frames
// stays -1 until a replay has touched the goal.
struct Outcome {
    const char* result = "damaged";
    std::string stage;
    int level = 0;
    int frames = -1;
    int claimed = 0;
    std::string why;
};

// Prints the outcome and returns code unchanged, so a caller can end with it. result and code are
// set separately and have to agree.
int Report(const Outcome& o, int code)
{
    FwTraceRecord line;
    line.Add("result", o.result);
    line.Add("stage", o.stage.c_str());
    line.Add("level", o.level);
    line.Add("frames", o.frames);
    line.Add("claimed", o.claimed);
    line.Add("why", o.why.c_str());
    std::printf("%s\n", line.Text().c_str());
    std::fflush(stdout);
    return code;
}

int LevelOf(const std::string& stage)
{
    const int count = ReadLevelCount();
    // Levels count from 1, which leaves 0 free to mean that no stage has this identity.
    for (int level = 1; level <= count; ++level)
        if (StageIdentity(level) == stage) return level;
    return 0;
}

}  // namespace

int FwListStages()
{
    const int count = ReadLevelCount();
    for (int level = 1; level <= count; ++level) {
        FwTraceRecord line;
        line.Add("number", level);
        line.Add("name", ReadStageName(level).c_str());
        line.Add("stage", StageIdentity(level).c_str());
        std::printf("%s\n", line.Text().c_str());
    }
    std::fflush(stdout);
    return 0;
}

int FwVerifyRun(FwRunOptions options)
{
    Outcome o;
    std::string text, why;
    if (FwReadPlainFile(options.verifyPath, kMostRunBytes, text, why) != FwReadResult::Read) {
        // An empty why after a failed read is taken to mean that the file is not there.
        o.why = options.verifyPath + ": " + (why.empty() ? "no such file" : why);
        return Report(o, kDamaged);
    }
    FwBestRun run;
    if (!FwParseBestRun(text, run, why)) {
        o.why = why;
        return Report(o, kDamaged);
    }
    o.stage = run.stage;
    o.claimed = run.frames;
    o.level = LevelOf(run.stage);
    if (o.level == 0) {
        o.result = "unknown_stage";
        o.why = "no stage here has the identity '" + run.stage + "'";
        return Report(o, kUnknownStage);
    }
    // Set ahead for the checks that follow, which then only give their reason.
    o.result = "refused";
    if (run.rules < kOldestPlayableRules || run.rules > kRulesVersion) {
        o.why = "played by rules " + std::to_string(run.rules) + "; this game plays " +
                std::to_string(kOldestPlayableRules) + " to " + std::to_string(kRulesVersion);
        return Report(o, kRefused);
    }
    // The game as a replay plays it: no window shown, no pictures, silent, nobody's files.
    options.headless = true;
    options.renderer = FwGpuBackend::Null;
    options.pacing = false;
    options.firstLevel = o.level;
    options.profileFolder.clear();
    // The frame limit ends a replay that misses the goal: a run of 600 poses gets 610 frames.
    options.frames = static_cast<int64_t>(run.poses.size()) + kFramesPastTheRun;
    std::optional<FwBestRun> played;
    C_StageRun::OnWatchedGoal([&played](const FwBestRun& r) {
        // Only the first goal counts; a later one must not replace it.
        if (played) return;
        played = r;
        // Nothing after the goal decides anything.
        GetApplication()->m_window.RequestClose();
    });
    C_Application* app = GetApplication();
    app->SetOptions(options);
    // Options and watch are both set before Run. run is handed over by address and stays in scope
    // while the game plays.
    app->SetWatch(&run);
    if (app->Run() != 0) {
        o.result = "damaged";
        o.why = "the game could not start";
        return Report(o, kDamaged);
    }
    C_StageRun::OnWatchedGoal(nullptr);
    if (!played) {
        o.why = "never touched the goal in " + std::to_string(options.frames) + " frames";
        return Report(o, kRefused);
    }
    o.frames = played->frames;
    // The frame must match exactly; reaching the goal earlier than claimed is refused just as
    // later is.
    if (played->frames != run.frames) {
        o.why = "touched the goal on frame " + std::to_string(played->frames) + ", not " +
                std::to_string(run.frames);
        return Report(o, kRefused);
    }
    o.result = "verified";
    if (!options.verifiedPath.empty()) {
        // Starts from the run as replayed, so frames and poses come from the game itself; stage,
        // rules, looks and start are then taken from the file that was read.
        FwBestRun kept = *played;
        kept.stage = run.stage;
        kept.rules = run.rules;
        kept.looks = run.looks;
        kept.start = run.start;
        // A failed write turns an agreeing replay into a damaged result, so a verified answer
        // means the requested file was written.
        if (!FwWriteFileAtomically(options.verifiedPath, FwBestRunText(kept))) {
            o.result = "damaged";
            o.why = options.verifiedPath + ": cannot write the run";
            return Report(o, kDamaged);
        }
    }
    return Report(o, kVerified);
}

}  // namespace fw
