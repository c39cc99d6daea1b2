#include "game/scenes/C_GameScene.h"

#include <vector>

#include "app/C_Camera.h"
#include "app/FwTrace.h"
#include "assets/FwGameSystem.h"
#include "game/menus/C_MenuText.h"
#include "game/menus/C_PauseMenu.h"
#include "game/player/C_Player.h"
#include "game/player/C_RayCaster.h"
#include "game/progress/C_StageRun.h"
#include "game/progress/FwProgress.h"
#include "game/scenes/C_EndingScene.h"
#include "game/scenes/C_SceneLight.h"
#include "game/scenes/C_ScenePieces.h"
#include "game/scenes/C_TitleScene.h"
#include "game/stage/C_Fan.h"
#include "game/stage/C_LevelList.h"
#include "game/stage/C_Random.h"
#include "game/stage/C_Shadow.h"
#include "game/stage/C_Skydome.h"
#include "game/stage/C_Stage.h"
#include "game/stage/C_Switch.h"
#include "game/stage/C_WindManager.h"
#include "game/stage/C_WindSwitch.h"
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
constexpr float kNear = 5.0f;
constexpr float kClimbFrames = 100.0f;
constexpr float kFallDepth = 100.0f;

// The game's one random sequence: it starts once per run and is never reseeded, so the
// streaks of every game are the same.
C_Random& GameRandom()
{
    static C_Random random;
    return random;
}

bool Near(float3 player, const float4x4& object)
{
    return Length(object.Translation() - player) <= kNear;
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

C_GameScene::C_GameScene(int firstLevel, const FwBestRun* watch)
{
    player = std::make_unique<C_Player>(kPlayerStart);
    levelList = std::make_unique<C_LevelList>(firstLevel);
    if (firstLevel != 1) player->SetPosition(Stage()->PlayerStart());
    wholeGame = firstLevel == 1 && !watch;
    windManager = std::make_unique<C_WindManager>(GameRandom());
    skydome = std::make_unique<C_Skydome>();
    camera = std::make_unique<C_Camera>();
    light = std::make_unique<C_SceneLight>();
    shadow = std::make_unique<C_Shadow>();
    rayCaster = std::make_unique<C_RayCaster>();
    pause = std::make_unique<C_PauseMenu>();

    stageClearedTexture.Load("Data/Texture/Image/StageCleared.png", false, false, false);
    pressSpaceTexture.Load("Data/Texture/Text/PressSpace.png", false, false, false);
    blackTexture = GetGameSystem()->GetTexture("Data/Texture/Image/Black.png");

    shutterSound.Load("Data/Sound/Shutter/ShutterSound.wav", 0.5f);
    goalWindSound.Load("Data/Sound/Goal/GoalWindSound.wav", 0.5f);
    switchSound.Load("Data/Sound/Switch/SwitchSound.wav", 1.5f);
    fallSound.Load("Data/Sound/Player/FallSound.wav", 0.3f);
    music.Load("Data/Sound/BGM/BGM.wav", 0.02f);
    if (music.instance) music.instance->SetMusic(true);
    if (music.instance) music.instance->Play(true, true);

    run = std::make_unique<C_StageRun>();
    watching = watch != nullptr;
    if (watching) {
        LoadStartState(watch->start);
        // Only the game's own keys were kept: the run never pauses or opens a menu.
        GetInput().PlayOver(watch->input, watch->poses.size());
        replayText = std::make_unique<C_MenuText>();
        replayText->Load();
    }
    run->Start(Stage()->LevelNumber(), StartState(), watch);
}

C_GameScene::~C_GameScene()
{
    levelList.reset();
    windManager.reset();
    player.reset();
    camera.reset();
    light.reset();
    shadow.reset();
    skydome.reset();
    rayCaster.reset();
    if (watching) GetInput().StopOver();
    // The sound manager holds a looping sound until it stops.
    if (music.instance) {
        music.instance->SetVolume(0);
        music.instance->Stop();
    }
}

C_Stage* C_GameScene::Stage() const { return levelList ? levelList->CurrentStage() : nullptr; }

void C_GameScene::Update()
{
    if (watching && LeaveWatching()) return;
    // A paused stage stands still: nothing below runs until it goes on.
    const bool paused = !watching && pause->Update();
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
    C_Stage* stage = Stage();
    if (windCountDirty) {
        windManager->SetDirection(stage->WindNo());
        windCountDirty = false;
    }
    const FwRunLook look = run->Look();
    camera->MouseLook(look.sensitivity, look.invert);
    UpdateObjects(*stage);
    PushPlayer(*stage);
    CollideWithMap(*stage);
    UpdateGoal(*stage);
    CollideWithObjects(*stage);
    player->Update(camera->GetYaw());
    if (stageCleared) UpdateStageClear();
    // The stage may have changed with the clear.
    stage = Stage();
    if (GetInput().Held(FwAction::Look)) camera->SetTarget(stage->GoalPosition());
    UpdateFall(*stage);
    stage->Update();
    // The placed view, not the last drawn one: frames that are played but not drawn still
    // turn the ear.
    SetListenerFromView(camera->GetEye(), camera->PlacedView());
    if (stageStarting) {
        // The frame that began the stage belongs to the stage before.
        stageStarting = false;
        run->Start(Stage()->LevelNumber(), StartState());
    } else {
        // A kept run keeps the played actions and the mouse: no pause, no menu, no skip.
        const FwInput& input = GetInput();
        const FwActionEvent played{0, input.Actions() & kPlayedActions, input.MouseDx(),
                                   input.MouseDy()};
        const bool goalTouched = goalReached && goalTimer == 1;
        run->Frame(played, *player, wasControllable, goalTouched);
        if (goalTouched) gameFrames += run->Time();
    }
}

bool C_GameScene::LeaveWatching()
{
    const FwInput& input = GetInput();
    const bool escape = input.Held(FwAction::MenuBack), space = input.Held(FwAction::Proceed);
    const bool leave = (escape && !watchEscapeHeld) || (pressShown && space && !watchSpaceHeld);
    watchEscapeHeld = escape;
    watchSpaceHeld = space;
    if (!leave) return false;
    GetGameSystem()->m_sceneManager.SetNextScene(
        new C_TitleScene(C_TitleScene::Opening::StageSelect));
    return true;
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

void C_GameScene::UpdateObjects(C_Stage& stage)
{
    const float3 at = player->Position();
    const auto& switches = stage.Switches();
    for (const auto& s : switches) s->Update(at);
    for (const auto& w : stage.WindSwitches()) w->Update(at, *windManager);
    const auto& fans = stage.Fans();
    for (size_t i = 0; i < fans.size(); ++i) {
        // Fan i follows switch i; fans beyond the switches always run.
        if (i < switches.size())
            fans[i]->UpdateSwitched(player->HitBoxModel(), player->WorldMatrix(), at,
                                    switches[i]->IsOn());
        else
            fans[i]->Update(player->HitBoxModel(), player->WorldMatrix(), at);
    }
}

void C_GameScene::PushPlayer(C_Stage& stage)
{
    const auto& fans = stage.Fans();
    for (const auto& f : fans) player->FanPush(f->WindForce());
    windManager->UpdateStreaks();
    windManager->Spawn(player->Position());
    player->ApplyWind(windManager->WindForce(), !fans.empty() && fans.front()->PlayerInWind());
}

void C_GameScene::CollideWithMap(C_Stage& stage)
{
    const FwModel& map = *stage.MapModel();
    player->ApplyWallPush(
        rayCaster->WallProbe(player->WorldMatrix(), player->Heading(), map, stage.MapWorld()));
    // The probe's distance is measured from 1.4 above the feet as they were before the
    // ground lifted them, so the shadow is placed from there: 0.02 above the ground.
    const float3 probed = player->Position();
    player->GroundContact(rayCaster->GroundProbe(probed, map, stage.MapWorld()));
    float3 at = player->Position();
    at.y = static_cast<float>(static_cast<double>(probed.y) -
                              (static_cast<double>(rayCaster->LastGroundDistance()) - 1.42));
    shadow->SetPosition(at);
}

void C_GameScene::UpdateGoal(C_Stage& stage)
{
    if (stage.IsInGoal(player->Position()) && !goalReached) {
        goalWindSound.PlayOnce();
        goalCameraPosition = camera->GetEye();
        goalPlayerPosition = player->Position();
        player->SetControllable(false);
        player->SetKiteOpen(true);
        goalReached = true;
    }
    if (!goalReached) return;
    // The rig climbs straight up from where it touched the goal, watched from where the
    // camera was.
    goalTimer += 1;
    player->SetPosition(
        {goalPlayerPosition.x, goalPlayerPosition.y + goalTimer, goalPlayerPosition.z});
    camera->SetEye(goalCameraPosition);
    if (goalTimer >= kClimbFrames) stageCleared = true;
}

void C_GameScene::CollideWithObjects(C_Stage& stage)
{
    for (const auto& f : stage.Fans()) {
        if (!Near(player->Position(), f->BladesWorld())) continue;
        player->ApplyWallPush(rayCaster->WallProbe(player->WorldMatrix(), player->Heading(),
                                                   *f->HitboxModel(), f->BladesWorld()));
        player->GroundContact(
            rayCaster->GroundProbe(player->Position(), *f->HitboxModel(), f->BladesWorld()));
    }
    auto standOn = [&](const FwModel& model, const float4x4& world) {
        player->GroundContact(rayCaster->GroundProbe(player->Position(), model, world));
    };
    for (const auto& s : stage.Switches()) {
        if (!Near(player->Position(), s->ButtonWorld())) continue;
        standOn(*s->ButtonModel(), s->ButtonWorld());
        standOn(*s->BaseModel(), s->BaseWorld());
    }
    for (const auto& w : stage.WindSwitches()) {
        if (!Near(player->Position(), w->ButtonWorld())) continue;
        standOn(*w->ButtonModel(), w->ButtonWorld());
        standOn(*w->BaseModel(), w->BaseWorld());
    }
}

void C_GameScene::UpdateStageClear()
{
    clearSpeed -= 5;
    clearOffset += clearSpeed;
    if (clearOffset <= 0) {
        clearSpeed = 0;
        if (clearFirstBounce) {
            clearOffset += 200;
            clearFirstBounce = false;
            shutterSound.PlayOnce();
        } else {
            clearOffset = 0;
            pressShown = true;
        }
    }
    if (pressShown) BlinkPrompt(pressAlpha, pressFadingOut);
    // Shared with the title, so Space held since the title starts nothing here.
    bool& latch = GetGameSystem()->m_spaceLatch;
    // A watched run ends on its banner: the player leaves it for the stage select.
    if (watching) return;
    if (GetInput().Held(FwAction::Proceed)) {
        if (!latch) {
            latch = true;
            switchSound.PlayOnce();
            fadingOut = true;
        }
    } else {
        latch = false;
    }
    if (fade >= 1) NextStageOrTitle();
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
    falling = false;
    // In from black, as from the stage before.
    fade = 1;
    stageStarting = false;
    run->Start(Stage()->LevelNumber(), StartState());
}

void C_GameScene::StartStage()
{
    stageStarting = true;
    player->SetPosition(Stage()->PlayerStart());
    clearFirstBounce = true;
    pressShown = false;
    stageCleared = false;
    clearOffset = 720.0f;
    pressAlpha = 0;
    pressFadingOut = false;
    player->SetControllable(true);
    fadingOut = false;
    goalTimer = 0;
    goalReached = false;
    player->SetKiteOpen(false);
    windCountDirty = true;
}

void C_GameScene::UpdateFall(C_Stage& stage)
{
    if (!falling && stage.DeathLine() >= player->Position().y) {
        fallSound.PlayOnce();
        fallCameraPosition = camera->GetEye();
        falling = true;
        player->SetKiteOpen(false);
        return;
    }
    if (!falling) return;
    // The camera stays where the rig fell from and watches it drop.
    camera->SetEye(fallCameraPosition);
    camera->SetTarget(player->Position());
    player->SetControllable(false);
    if (stage.DeathLine() - kFallDepth >= player->Position().y) {
        player->SetPosition(stage.PlayerStart());
        player->SetControllable(true);
        falling = false;
    }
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
    if (rayCaster->LastGroundDistance() >= 0) shadow->Draw();
    windManager->DrawStreaks();
    d3d->CompositeWorld();
    if (worldApart && texts) DrawOverlays();
    if (!stageCleared && texts) run->DrawTimer();
    if (stageCleared && texts) DrawStageClear();
    if (watching && replayText && texts)
        replayText->Draw("REPLAY", 0, 300, 60, float4{1.0f, 0.86f, 0.45f, 1}, 0.5f);
    DrawFade();
    pause->Draw();
}

void C_GameScene::DrawOverlays()
{
    player->DrawOverlay();
    Stage()->DrawOverlay();
}

void C_GameScene::DrawStageClear()
{
    FwSpriteShader& sprite = GetShaderManager()->m_spriteShader;
    sprite.SetTransform(float4x4::Translation(0, clearOffset, 0));
    sprite.DrawTexture(&stageClearedTexture, 0, 0, 1280, 720, SpriteRect{650, 800, 1280, 720},
                       float4{1, 1, 1, 1}, {0.5f, 0.5f});
    run->DrawCleared(clearOffset);
    if (pressShown) {
        sprite.SetTransform(float4x4::Translation(250, -280, 0));
        sprite.DrawTexture(&pressSpaceTexture, 0, 0, 486, 65, SpriteRect{0, 0, 486, 65},
                           float4{1, 1, 1, pressAlpha}, {0.5f, 0.5f});
    }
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
    record.Add("press", pressAlpha);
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
    record.Add("goal", goalReached);
    record.Add("goal_timer", goalTimer);
    record.Add("cleared", stageCleared);
    record.Add("clear_offset", clearOffset);
    record.Add("press_shown", pressShown);
    record.Add("falling", falling);
    record.Add("wind", windManager->Direction());
    record.Add("streaks", static_cast<int>(windManager->StreakCount()));
    std::vector<bool> switches, fansInWind;
    if (stage) {
        for (const auto& s : stage->Switches()) switches.push_back(s->IsOn());
        for (const auto& f : stage->Fans()) fansInWind.push_back(f->PlayerInWind());
    }
    record.Add("switches", switches);
    record.Add("fans_in_wind", fansInWind);
    record.Add("level_number", levelList->LevelNumber());
    record.Add("shadow", shadow->ShadowWorld().Translation());
    record.Add("shadow_shown", rayCaster->LastGroundDistance() >= 0);
    record.Add("blown", player->BlownByFan());
    pause->WriteTrace(record);
    run->WriteTrace(record);
}

}  // namespace fw
