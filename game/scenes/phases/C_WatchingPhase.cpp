/*
 * Replays a kept run by loading its start state and feeding its input over the live one for as
 * many frames as it has poses. The playback lasts as long as this object.
 */
#include "game/scenes/phases/C_WatchingPhase.h"

#include "assets/FwGameSystem.h"
#include "game/menus/C_MenuText.h"
#include "game/progress/FwProgress.h"
#include "game/scenes/C_GameScene.h"
#include "game/scenes/C_TitleScene.h"
#include "platform/FwInput.h"

namespace fw {

C_WatchingPhase::C_WatchingPhase(C_GameScene& scene, const FwBestRun& run)
{
    scene.LoadStartState(run.start);
    // Only the game's own keys were kept: the run never pauses or opens a menu.
    GetInput().PlayOver(run.input, run.poses.size());
    replayText = std::make_unique<C_MenuText>();
    replayText->Load();
}

// Pairs with the PlayOver in the constructor, so the run's keys do not outlast the replay.
C_WatchingPhase::~C_WatchingPhase() { GetInput().StopOver(); }

bool C_WatchingPhase::Update(bool promptShown)
{
    const FwInput& input = GetInput();
    const bool escape = input.Held(FwAction::MenuBack), space = input.Held(FwAction::Proceed);
    // A key counts on the frame it goes down. Space pressed before the prompt shows is used up and
    // must be let go first.
    const bool leave = (escape && !escapeHeld) || (promptShown && space && !spaceHeld);
    escapeHeld = escape;
    spaceHeld = space;
    if (!leave) return false;
    GetGameSystem()->m_sceneManager.SetNextScene(
        new C_TitleScene(C_TitleScene::Opening::StageSelect));
    return true;
}

void C_WatchingPhase::DrawTexts()
{
    if (replayText) replayText->Draw("REPLAY", 0, 300, 60, float4{1.0f, 0.86f, 0.45f, 1}, 0.5f);
}

}  // namespace fw
