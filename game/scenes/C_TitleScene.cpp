#include "game/scenes/C_TitleScene.h"

#include <algorithm>

#include "app/C_Application.h"
#include "app/FwTrace.h"
#include "assets/FwGameSystem.h"
#include "assets/FwModel.h"
#include "game/board/FwBoard.h"
#include "game/menus/C_MenuView.h"
#include "game/menus/C_TitleMenu.h"
#include "game/progress/FwProgress.h"
#include "game/scenes/C_GameScene.h"
#include "game/scenes/C_SceneLight.h"
#include "game/scenes/C_ScenePieces.h"
#include "game/stage/C_Fan.h"
#include "graphics/FwDirect3D.h"
#include "graphics/FwShaderManager.h"
#include "platform/FwInput.h"
#include "platform/FwPicture.h"
#include "sound/FwSoundEffect.h"
#include "sound/FwSoundInstance.h"

namespace fw {

namespace {

constexpr float3 kEye{0, 0, -45}, kTarget{0, 0, 0}, kUp{0, 1, 0};
constexpr float kFadeStep = 0.02f;

}  // namespace

C_TitleScene::C_TitleScene(Opening opening)
{
    // The frame clears once, straight to the title's grey.
    const float grey[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    std::copy(grey, grey + 4, m_clearColour);
    light = std::make_unique<C_SceneLight>();
    titleTexture.Load("Data/Texture/Text/Title.png", false, false, false);
    pressSpaceTexture.Load("Data/Texture/Text/PressSpace.png", false, false, false);
    blackTexture.Load("Data/Texture/Image/Black.png", false, false, false);
    titleMap = std::make_unique<FwModel>();
    titleMap->Load("Data/Model/Map/TitleMap.gltf");
    fan = std::make_unique<C_Fan>(float3{3, -1, -40}, 0, 35.0f, 180.0f);
    clickSoundEffect = GetGameSystem()->GetSoundEffect("Data/Sound/Switch/SwitchSound.wav");
    clickSound = clickSoundEffect->CreateInstance(false);
    if (clickSound) clickSound->SetVolume(1.5f);
    menuView = std::make_unique<C_MenuView>();
    if (opening == Opening::StageSelect)
        menu = std::make_unique<C_TitleMenu>(C_TitleMenu::Opening::StageSelect);
}

C_TitleScene::~C_TitleScene() = default;

void C_TitleScene::Update()
{
    bool& latch = GetGameSystem()->m_spaceLatch;
    const C_MenuInput in = menuKeys.Read();
    const auto start = [&](int level) {
        if (clickSound) clickSound->Play(false, true);
        starting = true;
        startLevel = level;
        GetBoard().NoticeShown();
    };
    if (menu) {
        const C_TitleMenu::Action action = menu->Update(in);
        switch (action.kind) {
            case C_TitleMenu::Action::Watch:
                watchRun = std::make_unique<FwBestRun>(menu->WatchRun());
                start(action.level);
                menu.reset();
                break;
            case C_TitleMenu::Action::Play:
                start(action.level);
                menu.reset();
                break;
            case C_TitleMenu::Action::Quit:
                GetApplication()->m_window.RequestClose();
                break;
            case C_TitleMenu::Action::Closed:
                menu.reset();
                break;
            case C_TitleMenu::Action::None:
                break;
        }
        // The Space that left the menus does not also start the game.
        if (!menu) latch = GetInput().Held(FwAction::Proceed);
    } else if (!starting && in.escape && FwWindow::CanQuit()) {
        GetApplication()->m_window.RequestClose();
    } else if (!starting && (in.options || in.pause)) {
        // A pad has no O: its Start, which pauses a stage, opens the options here.
        menu = std::make_unique<C_TitleMenu>(C_TitleMenu::Opening::Options);
    } else if (!GetInput().Held(FwAction::Proceed)) {
        // Space counts once per press, and not while still held from the game.
        latch = false;
    } else if (!latch && !starting) {
        latch = true;
        // A player with progress chooses where to go; without, Space plays from stage 1.
        if (GetPlayerProgress().Any()) {
            if (clickSound) clickSound->Play(false, true);
            menu = std::make_unique<C_TitleMenu>(C_TitleMenu::Opening::Main);
        } else {
            start(1);
        }
    }
    fan->UpdateTitle();
    BlinkPrompt(pressAlpha, pressFadingOut);
    if (starting) {
        fadeAlpha += kFadeStep;
        if (fadeAlpha >= 1.0f) {
            GetGameSystem()->m_sceneManager.SetNextScene(
                new C_GameScene(startLevel, watchRun.get()));
            fadeAlpha = 1.0f;
        }
    }
    SetListenerFromView(kEye);
}

void C_TitleScene::PrepareCamera()
{
    eye = kEye;
    target = kTarget;
    up = kUp;
    FwShaderManager* shaders = GetShaderManager();
    const float4x4 view = float4x4::LookAtLH(eye, target, up);
    shaders->SetView(view);
    shaders->SetCameraPosition(Inverse(view).Translation());
    shaders->SetProjection(
        float4x4::PerspectiveFovLH(60 * kDegToRad, kPictureAspect, 0.01f, 1500.0f));
    shaders->WriteCamera();
}

void C_TitleScene::Draw()
{
    FwShaderManager* shaders = GetShaderManager();
    FwModelShader& model = shaders->m_modelShader;
    // Front to back: the fan, then the set, whose backdrop comes last in it, so that what
    // lies behind is not shaded. The set keeps the texture offset it was always drawn with.
    const float2 uvOffset = model.ObjectBlock().Data().g_UVOffset;
    fan->Draw();
    model.SetToDevice();
    model.SetUVOffset(uvOffset);
    model.m_worldMatrix = float4x4::Identity();
    model.DrawModel(titleMap.get());

    GetDirect3D()->CompositeWorld();

    FwSpriteShader& sprite = shaders->m_spriteShader;
    sprite.Begin(false, true);
    spriteTransform = float4x4::Identity();
    sprite.SetTransform(spriteTransform);
    sprite.DrawTexture(&titleTexture, 0, 0, 1056, 145, SpriteRect{0, 0, 1056, 145},
                       float4{1, 1, 1, 1}, {0.5f, 0.5f});
    // An open menu is what Space and O act on: its prompts would mislead under it.
    if (!menu) {
        spriteTransform = float4x4::Translation(0, -200, 0);
        sprite.SetTransform(spriteTransform);
        sprite.DrawTexture(&pressSpaceTexture, 0, 0, 482, 65, SpriteRect{0, 0, 482, 65},
                           float4{1, 1, 1, pressAlpha}, {0.5f, 0.5f});
        menuView->DrawHint("O  Options", 1250, 692, 30, 1);
    }
    // A transparent black layer cannot show; skipping it spares a full-screen blend.
    if (fadeAlpha > 0) {
        sprite.SetTransform(float4x4::Identity());
        sprite.DrawTexture(&blackTexture, 0, 0, kPictureWidth, kPictureHeight,
                           SpriteRect{0, 0, kPictureWidth, kPictureHeight},
                           float4{1, 1, 1, fadeAlpha}, {0.5f, 0.5f});
    }
    sprite.End();
    if (menu) menu->Draw(*menuView);
    // What the world board had to say, under whatever is open.
    if (const std::string& notice = GetBoard().Notice(); !notice.empty())
        menuView->DrawHint(notice, 640, 655, 22, 0.5f);
}

void C_TitleScene::WriteTrace(FwTraceRecord& record) const
{
    record.Add("scene", "title");
    record.Add("fade", fadeAlpha);
    record.Add("press", pressAlpha);
    record.Add("paused", false);
    if (menu)
        menu->WriteTrace(record);
    else
        record.AddNull("menu");
}

}  // namespace fw
