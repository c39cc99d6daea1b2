/*
 * Reaches into the scene for what the phases share, and starts the climb when the rig is in the
 * goal.
 */
#include "game/scenes/phases/C_GamePhase.h"

#include "game/player/C_Player.h"
#include "game/progress/C_StageRun.h"
#include "game/scenes/C_GameScene.h"
#include "game/stage/C_Stage.h"

namespace fw {

C_Player& C_GamePhase::Player() const { return *scene.player; }

C_Camera& C_GamePhase::Camera() const { return *scene.camera; }

void C_GamePhase::DrawTexts() { scene.run->DrawTimer(); }

void C_GamePhase::TouchGoal(C_Stage& stage)
{
    if (!stage.IsInGoal(Player().Position())) return;
    C_GamePhase& climb = scene.SwitchPhase(C_GameScene::Phase::GoalClimb);
    // Called on the new phase directly, so the climb's first step falls in the frame of the touch.
    climb.AfterMap(stage);
}

}  // namespace fw
