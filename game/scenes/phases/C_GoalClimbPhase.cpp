/*
 * Lifts the rig by a frame count from the point where it touched the goal, and asks for the
 * stage-cleared phase when the count is full. That phase then calls the same step itself.
 */
#include "game/scenes/phases/C_GoalClimbPhase.h"

#include "app/C_Camera.h"
#include "game/player/C_Player.h"
#include "game/scenes/C_GameScene.h"

namespace fw {

namespace {

constexpr float kClimbFrames = 100.0f;

}  // namespace

void C_GoalClimbPhase::Enter()
{
    Scene().Sounds().goalWind.PlayOnce();
    cameraEye = Camera().GetEye();
    feet = Player().Position();
    Player().SetControllable(false);
    Player().SetKiteOpen(true);
    timer = 0;
}

void C_GoalClimbPhase::AfterMap(C_Stage&)
{
    if (Climb()) Scene().SwitchPhase(C_GameScene::Phase::StageCleared);
}

bool C_GoalClimbPhase::Climb()
{
    timer += 1;
    // Computed from the starting point, not the last position: feet at y 12 are at 13 after one
    // step and 112 after a hundred.
    Player().SetPosition({feet.x, feet.y + timer, feet.z});
    Camera().SetEye(cameraEye);
    return timer >= kClimbFrames;
}

C_PhaseView C_GoalClimbPhase::View() const
{
    C_PhaseView view;
    view.goal = true;
    view.goalTimer = timer;
    return view;
}

}  // namespace fw
