#include "game/scenes/C_GameScene.h"

#include <vector>

#include "app/C_Camera.h"
#include "app/FwTrace.h"
#include "assets/FwGameSystem.h"
#include "game/menus/C_PauseMenu.h"
#include "game/player/C_Player.h"
#include "game/progress/C_StageRun.h"
#include "game/scenes/C_EndingScene.h"
#include "game/scenes/C_SceneLight.h"
#include "game/scenes/C_ScenePieces.h"
#include "game/scenes/C_TitleScene.h"
#include "game/scenes/phases/C_FallingPhase.h"
#include "game/scenes/phases/C_GoalClimbPhase.h"
#include "game/scenes/phases/C_PlayingPhase.h"
#include "game/scenes/phases/C_StageClearedPhase.h"
#include "game/scenes/phases/C_WatchingPhase.h"
#include "game/stage/C_LevelList.h"
#include "game/stage/C_Random.h"
#include "game/stage/C_Shadow.h"
#include "game/stage/C_Skydome.h"
#include "game/stage/C_Stage.h"
#include "game/stage/C_StageWorld.h"
#include "graphics/FwDirect3D.h"
#include "graphics/FwShaderManager.h"
#include "platform/FwInput.h"
#include "platform/FwPicture.h"
#include "sound/FwSoundEffect.h"
#include "sound/FwSoundInstance.h"

namespace fw {

namespace {

constexpr float3 kPlayerStart{0, 20, 0};
constexpr float kFadeStep = 0.2f;

// The game's one random sequence: it starts once per run and is never reseeded, so the
// streaks of every game are the same.
C_Random& GameRandom()
{
    static C_Random random;
    return random;
}

}  // namespace

void C_GameScene::Sound::Load(const char* path, float volume)
{
    effect = GetGameSystem()->GetSoundEffect(path);
    instance = effect->CreateInstance(false);
    if (instance) instance->SetVolume(volume);
}

void C_GameScene::Sound::PlayOnce() const
{
    if (instance) instance->Play(false, true);
}

C_GameScene::C_GameScene(int firstLevel, const FwBestRun* watched)
{
    player = std::make_unique<C_Player>(kPlayerStart);
    levelList = std::make_unique<C_LevelList>(firstLevel);
    if (firstLevel != 1) player->SetPosition(Stage()->PlayerStart());
    wholeGame = firstLevel == 1 && !watched;
    world = std::make_unique<C_StageWorld>(GameRandom());
    skydome = std::make_unique<C_Skydome>();
    camera = std::make_unique<C_Camera>();
    light = std::make_unique<C_SceneLight>();
    pause = std::make_unique<C_PauseMenu>();

    auto climb = std::make_unique<C_GoalClimbPhase>(*this);
    phases[static_cast<size_t>(Phase::StageCleared)] =
        std::make_unique<C_StageClearedPhase>(*this, *climb);
    phases[static_cast<size_t>(Phase::GoalClimb)] = std::move(climb);
    phases[static_cast<size_t>(Phase::Playing)] = std::make_unique<C_PlayingPhase>(*this);
    phases[static_cast<size_t>(Phase::Falling)] = std::make_unique<C_FallingPhase>(*this);
    phase = phases[static_cast<size_t>(Phase::Playing)].get();
    blackTexture = GetGameSystem()->GetTexture("Data/Texture/Image/Black.png");

    sounds.shutter.Load("Data/Sound/Shutter/ShutterSound.wav", 0.5f);
    sounds.goalWind.Load("Data/Sound/Goal/GoalWindSound.wav", 0.5f);
    sounds.proceed.Load("Data/Sound/Switch/SwitchSound.wav", 1.5f);
    sounds.fall.Load("Data/Sound/Player/FallSound.wav", 0.3f);
    sounds.music.Load("Data/Sound/BGM/BGM.wav", 0.02f);
    if (const auto& music = sounds.music.instance) {
        music->SetMusic(true);
        music->Play(true, true);
    }

    run = std::make_unique<C_StageRun>();
    if (watched) watch = std::make_unique<C_WatchingPhase>(*this, *watched);
    run->Start(Stage()->LevelNumber(), StartState(), watched);
}

C_GameScene::~C_GameScene()
{
    levelList.reset();
    world.reset();
    player.reset();
    camera.reset();
    light.reset();
    skydome.reset();
    watch.reset();
    // The sound manager holds a looping sound until it stops.
    if (const auto& music = sounds.music.instance) {
        music->SetVolume(0);
        music->Stop();
    }
}

C_Stage* C_GameScene::Stage() const { return levelList ? levelList->CurrentStage() : nullptr; }

C_GamePhase& C_GameScene::SwitchPhase(Phase next)
{
    phase = phases[static_cast<size_t>(next)].get();
    phase->Enter();
    return *phase;
}

C_PhaseView C_GameScene::View() const { return phase->View(); }
bool C_GameScene::GoalReached() const { return View().goal; }
bool C_GameScene::StageCleared() const { return View().cleared; }
float C_GameScene::ClearOffset() const { return View().clearOffset; }
bool C_GameScene::PressShown() const { return View().pressShown; }
bool C_GameScene::Falling() const { return View().falling; }

void C_GameScene::Update()
{
    if (watch && watch->Update(PressShown())) return;
    // A paused stage stands still: nothing below runs until it goes on.
    const bool paused = !watch && pause->Update();
    switch (pause->TakeAction()) {
        case C_PauseMenu::Action::Restart:
            RestartStage();
            return;
        case C_PauseMenu::Action::QuitToTitle:
            GetGameSystem()->m_sceneManager.SetNextScene(new C_TitleScene());
            return;
        case C_PauseMenu::Action::None:
            break;
    }
    if (paused) return;
    const bool wasControllable = player->Controllable();
    StepFade();
    SkipStage();
    C_Stage* stage = Stage();
    const FwRunLook look = run->Look();
    camera->MouseLook(look.sensitivity, look.invert);
    world->MoveRig(*stage, *player);
    phase->AfterMap(*stage);
    world->CollideWithObjects(*stage, *player);
    player->Update(camera->GetYaw());
    phase->AfterRig();
    // The stage may have changed with the clear.
    stage = Stage();
    if (GetInput().Held(FwAction::Look)) camera->SetTarget(stage->GoalPosition());
    phase->AfterLook(*stage);
    stage->Update();
    // The placed view, not the last drawn one: frames that are played but not drawn still
    // turn the ear.
    SetListenerFromView(camera->GetEye(), camera->PlacedView());
    KeepFrame(wasControllable);
}

void C_GameScene::SkipStage()
{
    bool skipped = false;
    if (GetInput().Held(FwAction::Skip) && skipArmed) {
        skipped = levelList->Advance();
        skipArmed = false;
        // A skipped stage has no time: the game is no longer played in one go.
        wholeGame = false;
    }
    levelList->Commit();
    // Neither the stage left nor the one reached keeps a time: the rig was not moved.
    if (skipped) run->Skip(Stage()->LevelNumber());
}

void C_GameScene::KeepFrame(bool wasControllable)
{
    if (stageStarting) {
        // The frame that began the stage belongs to the stage before.
        stageStarting = false;
        run->Start(Stage()->LevelNumber(), StartState());
        return;
    }
    // A kept run keeps the played actions and the mouse: no pause, no menu, no skip.
    const FwInput& input = GetInput();
    const FwActionEvent played{0, input.Actions() & kPlayedActions, input.MouseDx(),
                               input.MouseDy()};
    const C_PhaseView view = View();
    const bool goalTouched = view.goal && view.goalTimer == 1;
    run->Frame(played, *player, wasControllable, goalTouched);
    if (goalTouched) gameFrames += run->Time();
}

std::vector<float> C_GameScene::StartState() const
{
    // The random state in two halves: a float holds 24 bits exactly, not 32.
    const uint32_t random = GameRandom().State();
    std::vector<float> state = {camera->GetYaw(), camera->GetPitch(),
                                static_cast<float>(random >> 16),
                                static_cast<float>(random & 0xffffu)};
    const std::vector<float> motion = player->SaveMotion();
    state.insert(state.end(), motion.begin(), motion.end());
    return state;
}

void C_GameScene::LoadStartState(const std::vector<float>& state)
{
    if (state.size() < 4) return;
    camera->SetAngles(state[0], state[1]);
    // Each half of the random state is a whole number below 65536 in a file that is whole.
    const auto half = [](float v) { return v >= 0 && v < 65536 ? static_cast<uint32_t>(v) : 0u; };
    GameRandom() = C_Random((half(state[2]) << 16) | half(state[3]));
    player->LoadMotion(std::vector<float>(state.begin() + 4, state.end()));
}

void C_GameScene::StepFade()
{
    // Five steps of 0.2 do not sum exactly in floats (1 - 5 x 0.2 leaves 3e-8), so less
    // than half a step from either end is the end: the fade takes five frames each way.
    if (fadingOut) {
        fade += kFadeStep;
        if (fade >= 1 - kFadeStep / 2) fade = 1;
    } else {
        fade -= kFadeStep;
        if (fade <= kFadeStep / 2) fade = 0;
    }
}

void C_GameScene::NextStageOrTitle()
{
    if (!levelList->Advance()) {
        GetGameSystem()->m_sceneManager.SetNextScene(
            new C_EndingScene(wholeGame ? gameFrames : -1));
        return;
    }
    levelList->Commit();
    StartStage();
}

void C_GameScene::RestartStage()
{
    levelList->Reload();
    StartStage();
    // In from black, as from the stage before.
    fade = 1;
    stageStarting = false;
    run->Start(Stage()->LevelNumber(), StartState());
}

void C_GameScene::StartStage()
{
    stageStarting = true;
    player->SetPosition(Stage()->PlayerStart());
    player->SetControllable(true);
    fadingOut = false;
    player->SetKiteOpen(false);
    world->StartStage();
    SwitchPhase(Phase::Playing);
}

void C_GameScene::PrepareCamera()
{
    if (!camera || !Stage()) return;
    PlaceCamera();
    camera->Apply();
}

void C_GameScene::PlaceCamera()
{
    C_Stage* stage = Stage();
    if (!camera || !stage) return;
    camera->Place(player->WorldMatrix(), *stage->MapModel(), stage->MapWorld());
    viewEye = camera->GetEye();
    viewTarget = camera->GetTarget();
}

void C_GameScene::Draw()
{
    C_Stage* stage = Stage();
    // The map first: every pixel it covers hides the sky, which the renderer then skips.
    stage->DrawMap();
    skydome->Draw();
    player->Draw();
    stage->DrawObjects();
    run->DrawGhost(*player);
    // The limit bar and the stage's name belong to the 2D layer, drawn at full size over a
    // world drawn smaller; a world drawn straight into the picture keeps them where they
    // always were, under the shadow and the streaks.
    // Under the pause menu the stage's texts would show through its panel: the menu alone
    // speaks.
    const bool texts = !pause->Paused();
    FwDirect3D* d3d = GetDirect3D();
    const bool worldApart = d3d->WorldOffscreen();
    if (!worldApart && texts) DrawOverlays();
    world->DrawShadowAndStreaks();
    d3d->CompositeWorld();
    if (worldApart && texts) DrawOverlays();
    if (texts) phase->DrawTexts();
    if (watch && texts) watch->DrawTexts();
    DrawFade();
    pause->Draw();
}

void C_GameScene::DrawOverlays()
{
    player->DrawOverlay();
    Stage()->DrawOverlay();
}

void C_GameScene::DrawFade()
{
    // A transparent black layer cannot show; skipping it spares a full-screen blend.
    if (fade <= 0) return;
    FwSpriteShader& sprite = GetShaderManager()->m_spriteShader;
    sprite.SetTransform(float4x4::Identity());
    sprite.DrawTexture(blackTexture, 0, 0, kPictureWidth, kPictureHeight,
                       SpriteRect{0, 0, kPictureWidth, kPictureHeight}, float4{1, 1, 1, fade},
                       {0.5f, 0.5f});
}

void C_GameScene::WriteTrace(FwTraceRecord& record) const
{
    record.Add("scene", "game");
    record.Add("fade", fade);
    const C_PhaseView view = View();
    record.Add("press", view.pressAlpha);
    const C_Stage* stage = Stage();
    record.Add("level", stage ? stage->LevelNumber() : 0);
    record.Add("pos", player->Position());
    record.Add("vy", player->VerticalSpeed());
    record.Add("grounded", player->Grounded());
    record.Add("kite", player->KiteOpen());
    record.Add("yaw", player->Yaw());
    record.Add("controllable", player->Controllable());
    record.Add("eye", viewEye);
    record.Add("target", viewTarget);
    record.Add("cam_yaw", camera->GetYaw());
    record.Add("cam_pitch", camera->GetPitch());
    record.Add("goal", view.goal);
    record.Add("goal_timer", view.goalTimer);
    record.Add("cleared", view.cleared);
    record.Add("clear_offset", view.clearOffset);
    record.Add("press_shown", view.pressShown);
    record.Add("falling", view.falling);
    world->WriteTrace(record, stage);
    record.Add("level_number", levelList->LevelNumber());
    record.Add("shadow", world->Shadow().ShadowWorld().Translation());
    record.Add("shadow_shown", world->GroundFound());
    record.Add("blown", player->BlownByFan());
    pause->WriteTrace(record);
    run->WriteTrace(record);
}

}  // namespace fw
