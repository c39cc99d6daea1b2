// Any bytes as a kept run: a run that reads is one the ghost and the replay can play (every
// pose the rig's numbers, all finite, one for each frame the input reaches, looks the options
// offer, in order), and the game writes it back as a file that reads as the same run.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/progress/FwProgress.h"

namespace {

void Check(bool ok)
{
    if (!ok) __builtin_trap();
}

bool Finite(const std::vector<float>& numbers)
{
    for (float v : numbers)
        if (!std::isfinite(v)) return false;
    return true;
}

void CheckPlayable(const fw::FwBestRun& run)
{
    Check(run.frames >= 1 && run.frames <= fw::kMostRunFrames);
    Check(run.poses.size() >= static_cast<size_t>(run.frames));
    Check(Finite(run.start));
    for (const auto& pose : run.poses) Check(pose.size() == fw::kRunPoseSize && Finite(pose));
    for (size_t i = 0; i < run.input.size(); ++i) {
        Check(run.input[i].frame < run.poses.size());
        Check(i == 0 || run.input[i].frame > run.input[i - 1].frame);
        Check((run.input[i].actions & ~fw::kPlayedActions) == 0);
    }
    for (size_t i = 0; i < run.looks.size(); ++i) {
        Check(run.looks[i].sensitivity >= 0.25f && run.looks[i].sensitivity <= 4.0f);
        Check(i == 0 || run.looks[i].frame > run.looks[i - 1].frame);
    }
    for (char c : run.stage) Check((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'));
}

bool Same(const fw::FwBestRun& a, const fw::FwBestRun& b)
{
    // A run of the first rules is written again in actions, as the rules after them.
    const auto rules = [](int r) { return r < 2 ? 2 : r; };
    return a.frames == b.frames && a.stage == b.stage && rules(a.rules) == rules(b.rules) &&
           a.looks == b.looks && a.start == b.start && a.poses == b.poses && a.input == b.input;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    fw::FwBestRun run;
    std::string why;
    if (!fw::FwParseBestRun(text, run, why)) {
        // Said on one line of stderr.
        Check(!why.empty() && why.find('\n') == std::string::npos);
        return 0;
    }
    CheckPlayable(run);

    // The game keeps a run with its stage and rules (a run kept before them has neither).
    if (run.stage.empty()) run.stage = "0123456789abcdef";
    if (run.rules == 0) run.rules = fw::kRulesVersion;
    const std::string written = fw::FwBestRunText(run);
    fw::FwBestRun back;
    Check(fw::FwParseBestRun(written, back, why));
    Check(Same(back, run));
    // Whatever the file holds beyond these fields is kept too.
    Check(fw::FwBestRunText(back) == written);
    return 0;
}
