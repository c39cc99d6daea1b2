#pragma once
// The rig is the player's: the goal and the death line are watched for.

#include "game/scenes/phases/C_GamePhase.h"

namespace fw {

class C_PlayingPhase final : public C_GamePhase {
public:
    using C_GamePhase::C_GamePhase;
    void AfterMap(C_Stage& stage) override { TouchGoal(stage); }
    void AfterLook(C_Stage& stage) override;
};

}  // namespace fw
