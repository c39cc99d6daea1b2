#pragma once
// A board's checks, run as the game itself: the stages it has, by identity, and a kept run
// played from its start state in the game's own simulation (headless, no pictures, no sound),
// held to the frame it claims to touch its goal on.

#include "app/FwRunOptions.h"

namespace fw {

// Exit codes of --verify.
constexpr int kVerified = 0, kRefused = 1, kDamaged = 2, kUnknownStage = 3;

// --list-stages: one JSON line per stage ({"number", "name", "stage"}); 0.
int FwListStages();
// --verify: one JSON line ({"result", "stage", "level", "frames", "claimed", "why"}) and the
// exit code; with verifiedPath, the run as played here is written there when it holds.
int FwVerifyRun(FwRunOptions options);

}  // namespace fw
