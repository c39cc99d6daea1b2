/*
 * Keeps the eye where the fall began and turns the camera after the rig until the rig is deep
 * enough to be put back.
 */
#include "game/scenes/phases/C_FallingPhase.h"

#include "app/C_Camera.h"
#include "game/player/C_Player.h"
#include "game/scenes/C_GameScene.h"
#include "game/stage/C_Stage.h"

namespace fw {

namespace {

constexpr float kFallDepth = 100.0f;

}  // namespace

void C_FallingPhase::Enter()
{
    Scene().Sounds().fall.PlayOnce();
    cameraEye = Camera().GetEye();
    Player().SetKiteOpen(false);
}

void C_FallingPhase::AfterLook(C_Stage& stage)
{
    C_Player& player = Player();
    Camera().SetEye(cameraEye);
    Camera().SetTarget(player.Position());
    // Set before the depth test, so that on the last frame the return of control below wins.
    player.SetControllable(false);
    // With a death line of -50 the rig goes back once its y is -150 or less.
    if (stage.DeathLine() - kFallDepth >= player.Position().y) {
        player.SetPosition(stage.PlayerStart());
        player.SetControllable(true);
        Scene().SwitchPhase(C_GameScene::Phase::Playing);
    }
}

C_PhaseView C_FallingPhase::View() const
{
    C_PhaseView view;
    view.falling = true;
    return view;
}

}  // namespace fw
