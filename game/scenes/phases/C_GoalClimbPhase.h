#pragma once
// The goal was touched: the rig climbs straight up from there, one unit a frame, watched from
// where the camera was, until the stage-cleared display begins (the climb goes on under it).

#include "game/scenes/phases/C_GamePhase.h"
#include "math/FwMath.h"

namespace fw {

class C_GoalClimbPhase final : public C_GamePhase {
public:
    using C_GamePhase::C_GamePhase;
    void Enter() override;
    void AfterMap(C_Stage& stage) override;
    C_PhaseView View() const override;

    // One frame of the climb; true once it has lasted long enough for the display.
    bool Climb();
    float Timer() const { return timer; }

private:
    float timer = 0;
    float3 feet;
    float3 cameraEye;
};

}  // namespace fw
