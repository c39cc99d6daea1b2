/*
 * Runs the display in two steps per frame: the climb moves on after the map test, then the banner,
 * prompt and Space are handled after the rig has moved. The prompt appears only when the banner
 * has come to rest. Space starts the fade, and a full fade leaves the stage.
 */
#include "game/scenes/phases/C_StageClearedPhase.h"

#include "assets/FwGameSystem.h"
#include "game/progress/C_StageRun.h"
#include "game/scenes/C_GameScene.h"
#include "game/scenes/C_ScenePieces.h"
#include "game/scenes/phases/C_GoalClimbPhase.h"
#include "graphics/FwShaderManager.h"
#include "platform/FwInput.h"

namespace fw {

namespace {

constexpr float kRestOffset = 720.0f;

}  // namespace

C_StageClearedPhase::C_StageClearedPhase(C_GameScene& scene, C_GoalClimbPhase& climb)
    : C_GamePhase(scene), climb(climb)
{
    bannerTexture.Load("Data/Texture/Image/StageCleared.png", false, false, false);
    promptTexture.Load("Data/Texture/Text/PressSpace.png", false, false, false);
}

void C_StageClearedPhase::Enter()
{
    offset = kRestOffset;
    firstBounce = true;
    promptShown = false;
    promptAlpha = 0;
    promptFadingOut = false;
}

// The result is dropped: the climb is past its length and returns true each time, but the switch
// it asks for has already happened.
void C_StageClearedPhase::AfterMap(C_Stage&) { climb.Climb(); }

void C_StageClearedPhase::AfterRig()
{
    DropBanner();
    if (promptShown) BlinkPrompt(promptAlpha, promptFadingOut);
    // A watched run ends on its banner: the player leaves it for the stage select.
    if (Scene().Watching()) return;
    TakeSpace();
    if (Scene().Fade() >= 1) Scene().NextStageOrTitle();
}

void C_StageClearedPhase::DropBanner()
{
    // From 720 at speed 0 the offset goes 715, 705, 690 and reaches -45 on the 17th update. The
    // bounce lifts it to 155 with speed 0, and eight updates later it rests at 0. From then on
    // each update drops it by 5 and puts it straight back.
    speed -= 5;
    offset += speed;
    if (offset > 0) return;
    speed = 0;
    if (firstBounce) {
        offset += 200;
        firstBounce = false;
        Scene().Sounds().shutter.PlayOnce();
    } else {
        offset = 0;
        promptShown = true;
    }
}

void C_StageClearedPhase::TakeSpace()
{
    // Shared with the title, so Space held since the title starts nothing here.
    bool& latch = GetGameSystem()->m_spaceLatch;
    // Letting go is what readies the next press; a Space held down acts once.
    if (!GetInput().Held(FwAction::Proceed)) {
        latch = false;
        return;
    }
    if (latch) return;
    latch = true;
    Scene().Sounds().proceed.PlayOnce();
    Scene().FadeOut();
}

void C_StageClearedPhase::DrawTexts()
{
    FwSpriteShader& sprite = GetShaderManager()->m_spriteShader;
    sprite.SetTransform(float4x4::Translation(0, offset, 0));
    sprite.DrawTexture(&bannerTexture, 0, 0, 1280, 720, SpriteRect{650, 800, 1280, 720},
                       float4{1, 1, 1, 1}, {0.5f, 0.5f});
    Scene().Run().DrawCleared(offset);
    if (promptShown) {
        sprite.SetTransform(float4x4::Translation(250, -280, 0));
        sprite.DrawTexture(&promptTexture, 0, 0, 486, 65, SpriteRect{0, 0, 486, 65},
                           float4{1, 1, 1, promptAlpha}, {0.5f, 0.5f});
    }
}

C_PhaseView C_StageClearedPhase::View() const
{
    // Built on the climb's view, so the goal and its timer still read as running under the
    // display.
    C_PhaseView view = climb.View();
    view.cleared = true;
    view.clearOffset = offset;
    view.pressShown = promptShown;
    view.pressAlpha = promptAlpha;
    return view;
}

}  // namespace fw
