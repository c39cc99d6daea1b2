// Any bytes as a player's progress folder: progress.ini, and after a line "====" the run its
// stage 1 best names. The bests read are times the game can have kept, the stage select's
// bounds follow from them, a run shown is whole and the stage's best, and clears on top of
// any of it are what the next start reads.
// The reader says each problem on stderr: scripts/fuzz.sh mutes it (-close_fd_mask=2).

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "game/progress/FwProgress.h"
#include "tests/fuzz/FuzzFolder.h"

namespace {

constexpr std::string_view kRunFollows = "\n====\n";
// A game of twelve stages (v1s1 to v1s12, the whole game v1game); the seeds use these.
constexpr int kStages = 12;

std::string Identity(int level)
{
    if (level == 0) return "v1game";
    return level >= 1 && level <= kStages ? "v1s" + std::to_string(level) : std::string();
}

void Check(bool ok)
{
    if (!ok) __builtin_trap();
}

bool IsTime(int frames) { return frames >= 1 && frames <= fw::kMostRunFrames; }

void CheckBests(const fw::FwPlayerProgress& progress)
{
    const int furthest = progress.FurthestCleared();
    Check(furthest >= 0);
    Check(progress.Any() == (furthest > 0));
    for (int level = -1; level <= furthest + 2; ++level) {
        const int best = progress.Best(level), earlier = progress.EarlierBest(level);
        Check(best == -1 || (IsTime(best) && !Identity(level).empty()));
        Check(earlier == -1 || (IsTime(earlier) && best == -1));
        Check(progress.Cleared(level) == (best != -1 || earlier != -1));
        Check(level >= 1 || !progress.Cleared(level));
    }
    Check(furthest == 0 || progress.Cleared(furthest));
    Check(!progress.Cleared(furthest + 1) && !progress.Cleared(furthest + 2));
    const int first = progress.FirstNotCleared();
    Check(first >= 1 && first <= furthest + 1 && !progress.Cleared(first));
    for (int level = 1; level < first; ++level) Check(progress.Cleared(level));
    Check(progress.GameBest() == -1 || progress.GameBest() >= 1);
}

void CheckShown(const fw::FwPlayerProgress& progress, int level)
{
    fw::FwBestRun run;
    if (!progress.LoadRun(level, run)) return;
    Check(run.frames == progress.Best(level));
    Check(run.stage == Identity(level) && run.rules >= fw::kOldestPlayableRules &&
          run.rules <= fw::kRulesVersion);
    Check(run.poses.size() >= static_cast<size_t>(run.frames));
    for (const auto& pose : run.poses) {
        Check(pose.size() == fw::kRunPoseSize);
        for (float v : pose) Check(std::isfinite(v));
    }
}

fw::FwBestRun OneFrame()
{
    fw::FwBestRun run;
    run.frames = 1;
    run.poses.assign(1, std::vector<float>(fw::kRunPoseSize, 0.5f));
    return run;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const fw::fuzz::FuzzFolder folder("progress");
    const std::string profile = folder.Path() + "/profile";
    std::filesystem::remove_all(profile);
    std::filesystem::create_directories(profile + "/runs");
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t split = std::min(input.find(kRunFollows), input.size());
    fw::fuzz::WriteBytes(profile + "/progress.ini", input.substr(0, split));

    fw::FwPlayerProgress progress;
    progress.Open(profile, Identity);
    Check(progress.Keeps());
    CheckBests(progress);
    if (split < input.size() && progress.Best(1) >= 0) {
        fw::fuzz::WriteBytes(progress.RunPath(1), input.substr(split + kRunFollows.size()));
        CheckShown(progress, 1);
    }

    // A first clear of the next stage, a better time for the furthest one and a better whole
    // game: each is kept, and the next start reads exactly what this one holds.
    const fw::FwBestRun run = OneFrame();
    const int next = progress.FirstNotCleared();
    const int furthest = progress.FurthestCleared();
    std::vector<int> cleared;
    for (int level : {next, furthest})
        if (level >= 1 && !Identity(level).empty() && progress.Best(level) != 1) {
            Check(progress.Clear(level, run) && progress.Best(level) == 1);
            cleared.push_back(level);
        }
    if (progress.GameBest() != 1) Check(progress.ClearGame(1) && progress.GameBest() == 1);
    fw::FwPlayerProgress again;
    again.Open(profile, Identity);
    CheckBests(again);
    for (int level = 1; level <= std::max(next, furthest) + 2; ++level) {
        Check(again.Best(level) == progress.Best(level));
        Check(again.EarlierBest(level) == progress.EarlierBest(level));
    }
    Check(again.GameBest() == 1);
    for (int level : cleared) {
        fw::FwBestRun kept;
        Check(again.LoadRun(level, kept) && kept.frames == 1 && kept.poses == run.poses);
    }
    return 0;
}
