/*
 * Turns play into a fall once the rig's height is at or below the death line.
 */
#include "game/scenes/phases/C_PlayingPhase.h"

#include "game/player/C_Player.h"
#include "game/scenes/C_GameScene.h"
#include "game/stage/C_Stage.h"

namespace fw {

void C_PlayingPhase::AfterLook(C_Stage& stage)
{
    if (stage.DeathLine() >= Player().Position().y)
        Scene().SwitchPhase(C_GameScene::Phase::Falling);
}

}  // namespace fw
