#pragma once
// The rig fell below the death line: the camera stays where it was and watches it drop a
// further 100, then the rig is put back at the stage's start, still falling.

#include "game/scenes/phases/C_GamePhase.h"
#include "math/FwMath.h"

namespace fw {

class C_FallingPhase final : public C_GamePhase {
public:
    using C_GamePhase::C_GamePhase;
    void Enter() override;
    // The goal still counts on the way down.
    void AfterMap(C_Stage& stage) override { TouchGoal(stage); }
    void AfterLook(C_Stage& stage) override;
    C_PhaseView View() const override;

private:
    float3 cameraEye;
};

}  // namespace fw
