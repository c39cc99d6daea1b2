/*
 * Shows the closing screen after the last stage and hands over to the title. The constructor
 * settles the best time before anything is drawn, so Draw and WriteTrace only read the result.
 * Update counts frames, and that count drives both the sky's turn in PrepareCamera and the moment
 * the prompt starts to blink. One fade value serves both ends: it falls to 0 on entry, then climbs
 * to 1 once Space has been accepted, and the title scene is requested when it gets there.
 */
#include "game/scenes/C_EndingScene.h"

#include <algorithm>
#include <cmath>

#include "app/FwTrace.h"
#include "assets/FwGameSystem.h"
#include "game/progress/C_StageRun.h"
#include "game/progress/FwProgress.h"
#include "game/scenes/C_SceneLight.h"
#include "game/scenes/C_ScenePieces.h"
#include "game/scenes/C_TitleScene.h"
#include "game/stage/C_Skydome.h"
#include "graphics/FwDirect3D.h"
#include "graphics/FwShaderManager.h"
#include "math/FwTrig.h"
#include "platform/FwInput.h"
#include "platform/FwPicture.h"
#include "sound/FwSoundEffect.h"
#include "sound/FwSoundInstance.h"

namespace fw {

namespace {

constexpr float kFadeStep = 0.02f;
// The prompt waits until the texts have been seen.
constexpr int kPromptAfter = 90;
const float4 kHeading{1.0f, 0.86f, 0.45f, 1};
const float4 kWhite{1, 1, 1, 1};
const float4 kDim{0.82f, 0.88f, 0.95f, 1};

}  // namespace

C_EndingScene::C_EndingScene(int gameFrames) : gameFrames(gameFrames)
{
    light = std::make_unique<C_SceneLight>();
    sky = std::make_unique<C_Skydome>();
    text.Load();
    pressSpaceTexture.Load("Data/Texture/Text/PressSpace.png", false, false, false);
    blackTexture.Load("Data/Texture/Image/Black.png", false, false, false);
    clickEffect = GetGameSystem()->GetSoundEffect("Data/Sound/Switch/SwitchSound.wav");
    click = clickEffect->CreateInstance(false);
    if (click) click->SetVolume(1.5f);
    FwPlayerProgress& progress = GetPlayerProgress();
    // Read before ClearGame, which may store this game's time: best has to stay the earlier record
    // for Draw and WriteTrace.
    best = progress.GameBest();
    // A game begun further on passes -1, so it never reaches the stored record and newBest stays
    // false.
    if (gameFrames > 0) newBest = progress.ClearGame(gameFrames);
}

// Defined here because the header only forward-declares the light and the sky, and unique_ptr
// needs their full types to delete them.
C_EndingScene::~C_EndingScene() = default;

void C_EndingScene::Update()
{
    ++frames;
    // Space still held from the last banner starts nothing here.
    bool& latch = GetGameSystem()->m_spaceLatch;
    const bool space = GetInput().Held(FwAction::Proceed);
    if (frames >= kPromptAfter && !leaving) {
        // Blinking stops once leaving is set, so the prompt keeps its last alpha while the black
        // covers it.
        BlinkPrompt(pressAlpha, pressFadingOut);
        if (space && !latch) {
            if (click) click->Play(false, true);
            leaving = true;
        }
    }
    // Stored every frame, even before the prompt, so a press counts only on the frame Space goes
    // down. Holding it through frame 90 does nothing until it is let go and pressed again.
    latch = space;
    if (leaving) {
        fade += kFadeStep;
        if (fade >= 1) {
            fade = 1;
            GetGameSystem()->m_sceneManager.SetNextScene(new C_TitleScene());
        }
    } else if (fade > 0) {
        // The fade in takes about 50 frames, so it is over before the prompt can appear at frame
        // 90 and the fade out starts from 0.
        fade -= kFadeStep;
        // Steps of 0.02 do not add up to 1 exactly in floats.
        if (fade < kFadeStep / 2) fade = 0;
    }
}

void C_EndingScene::PrepareCamera()
{
    // The sky turns slowly past a view lifted above the horizon.
    const float yaw = static_cast<float>(frames) * 0.05f * kDegToRad;
    // The eye sits at the origin, so the target doubles as the view direction. A rise of 0.35 over
    // a horizontal length of 1 looks about 19 degrees up; at 0.05 degrees a frame a full turn
    // takes 7200 frames.
    const float3 eye{0, 0, 0}, ahead{FwSin(yaw), 0.35f, FwCos(yaw)};
    FwShaderManager* shaders = GetShaderManager();
    const float4x4 view = float4x4::LookAtLH(eye, ahead, float3{0, 1, 0});
    shaders->SetView(view);
    shaders->SetCameraPosition(eye);
    shaders->SetProjection(
        float4x4::PerspectiveFovLH(60 * kDegToRad, kPictureAspect, 0.01f, 1500.0f));
    shaders->WriteCamera();
}

void C_EndingScene::Draw()
{
    FwShaderManager* shaders = GetShaderManager();
    shaders->m_modelShader.SetToDevice();
    sky->Draw();
    GetDirect3D()->CompositeWorld();

    FwSpriteShader& sprite = shaders->m_spriteShader;
    sprite.Begin(true, true);
    text.Draw("ALL STAGES CLEARED", 0, 190, 96, kHeading, 0.5f);
    if (gameFrames > 0) {
        text.Draw("THE WHOLE GAME IN ONE GO", 0, 80, 40, kDim, 0.5f);
        text.Draw("TIME  " + C_StageRun::Format(gameFrames), 0, 20, 64, kWhite, 0.5f);
        // With an old best of 5400 and a new 5000, newBest shows 5000. With no earlier best (below
        // 0) this game's time stands in; otherwise the old best is shown.
        const int shownBest = newBest || best < 0 ? gameFrames : best;
        text.Draw("BEST  " + C_StageRun::Format(shownBest), 0, -50, 44, kDim, 0.5f);
        if (newBest) text.Draw("NEW BEST", 0, -110, 56, kHeading, 0.5f);
    } else {
        text.Draw("Play from stage 1 in one go for a whole-game time", 0, 20, 36, kDim, 0.5f);
    }
    if (pressAlpha > 0) {
        sprite.SetTransform(float4x4::Translation(0, -250, 0));
        sprite.DrawTexture(&pressSpaceTexture, 0, 0, 486, 65, SpriteRect{0, 0, 486, 65},
                           float4{1, 1, 1, pressAlpha}, {0.5f, 0.5f});
    }
    // Drawn last so that the black covers the texts and the prompt as well as the sky.
    if (fade > 0) {
        sprite.SetTransform(float4x4::Identity());
        sprite.DrawTexture(&blackTexture, 0, 0, kPictureWidth, kPictureHeight,
                           SpriteRect{0, 0, kPictureWidth, kPictureHeight}, float4{1, 1, 1, fade},
                           {0.5f, 0.5f});
    }
    sprite.End();
}

void C_EndingScene::WriteTrace(FwTraceRecord& record) const
{
    record.Add("scene", "ending");
    record.Add("fade", fade);
    record.Add("press", pressAlpha);
    record.Add("paused", false);
    record.AddNull("menu");
    if (gameFrames > 0)
        record.Add("game_time", gameFrames);
    else
        record.AddNull("game_time");
    // This is the best from before this game, even when new_best is true; null means there was
    // none.
    if (best >= 0)
        record.Add("game_best", best);
    else
        record.AddNull("game_best");
    record.Add("new_best", newBest);
}

}  // namespace fw
