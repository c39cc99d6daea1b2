// Any bytes as a player's progress folder: progress.ini, and after a line "====" the kept
// run of stage 1. The bests read are times the game can have kept, the stage select's
// bounds follow from them, a run shown is whole and the stage's best, and a clear on top of
// any of it is what the next start reads.
// The reader says each problem on stderr: scripts/fuzz.sh mutes it (-close_fd_mask=2).

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/FwProgress.h"
#include "tests/fuzz/FuzzFolder.h"

namespace {

// The reader's longest stage time; a longer one is damage.
constexpr int kMostFrames = 1000000;
constexpr std::string_view kRunFollows = "\n====\n";

void Check(bool ok)
{
    if (!ok) __builtin_trap();
}

void CheckBests(const fw::FwPlayerProgress& progress)
{
    const int furthest = progress.FurthestCleared();
    Check(furthest >= 0);
    Check(progress.Any() == (furthest > 0));
    for (int level = -1; level <= furthest + 2; ++level) {
        const int best = progress.Best(level);
        Check(best == -1 || (level >= 1 && best >= 1 && best <= kMostFrames));
        Check(progress.Cleared(level) == (best != -1));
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
    if (split < input.size())
        fw::fuzz::WriteBytes(profile + "/runs/stage1.txt",
                             input.substr(split + kRunFollows.size()));

    fw::FwPlayerProgress progress;
    progress.Open(profile);
    Check(progress.Keeps());
    CheckBests(progress);
    CheckShown(progress, 1);

    // A first clear of the next stage, a better time for the furthest one and a better whole
    // game: each is kept, and the next start reads exactly what this one holds.
    const fw::FwBestRun run = OneFrame();
    const int next = progress.FirstNotCleared();
    const int furthest = progress.FurthestCleared();
    Check(progress.Clear(next, run));
    if (furthest > 0 && progress.Best(furthest) > 1) Check(progress.Clear(furthest, run));
    if (progress.GameBest() != 1) Check(progress.ClearGame(1));
    fw::FwPlayerProgress again;
    again.Open(profile);
    CheckBests(again);
    const int last = std::max(next, furthest) + 2;
    for (int level = 1; level <= last; ++level) Check(again.Best(level) == progress.Best(level));
    Check(again.GameBest() == progress.GameBest() && again.GameBest() == 1);
    fw::FwBestRun kept;
    Check(again.LoadRun(next, kept) && kept.frames == 1);
    CheckShown(again, 1);
    return 0;
}
