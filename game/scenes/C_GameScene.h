#pragma once
// The scene the stages are played in. Each frame it runs the stage's objects, puts the
// fans' and the stage wind's forces on the rig, collides the rig with the map and the
// objects near it, moves the rig, and runs the goal, stage-clear and fall sequences.

#include <memory>
#include <vector>

#include "app/C_Scene.h"
#include "graphics/FwTexture.h"
#include "math/FwMath.h"

namespace fw {

class C_Camera;
class C_LevelList;
class C_MenuText;
class C_PauseMenu;
class C_StageRun;
struct FwBestRun;
class C_Player;
class C_SceneLight;
class C_Skydome;
class C_Stage;
class C_StageWorld;
class FwSoundEffect;
class FwSoundInstance;

class C_GameScene : public C_Scene {
public:
    // The game starts at level 1 with the rig dropped from above; a level designer's
    // later first level starts the rig at that stage's start.
    // With a run, the scene shows that kept run of firstLevel again: it starts where the run
    // started and plays its keys; Escape goes back to the stage select.
    explicit C_GameScene(int firstLevel = 1, const FwBestRun* watch = nullptr);
    ~C_GameScene() override;

    void Update() override;
    void Draw() override;
    void PrepareCamera() override;
    void PlaceCamera() override;
    void WriteTrace(FwTraceRecord& record) const override;

    const C_Player& Player() const { return *player; }
    C_Stage* Stage() const;
    const C_Camera& Camera() const { return *camera; }
    float Fade() const { return fade; }
    bool GoalReached() const { return goalReached; }
    bool StageCleared() const { return stageCleared; }
    float ClearOffset() const { return clearOffset; }
    bool PressShown() const { return pressShown; }
    bool Falling() const { return falling; }

    // One sound of the scene: a cached effect and this scene's own voice of it.
    struct Sound {
        std::shared_ptr<FwSoundEffect> effect;
        std::shared_ptr<FwSoundInstance> instance;
        void Load(const char* path, float volume);
        // Stops and restarts it from the beginning.
        void PlayOnce() const;
    };

private:
    void StepFade();
    void UpdateGoal(C_Stage& stage);
    void UpdateStageClear();
    void NextStageOrTitle();
    // Everything a stage begins with, once its stage is current.
    void StartStage();
    // The pause menu's restart: the stage as it was loaded, the rig at its start.
    void RestartStage();
    // What a kept run of the stage starting now needs to start again exactly here.
    std::vector<float> StartState() const;
    void LoadStartState(const std::vector<float>& state);
    // A watched run: Escape, or Space once it is over, goes back to the stage select.
    bool LeaveWatching();
    void UpdateFall(C_Stage& stage);
    void DrawOverlays();
    void DrawStageClear();
    void DrawFade();

    bool skipArmed = true;
    // The game's time for the ending: the sum of its stage times, while it is played from
    // stage 1 in one go.
    int gameFrames = 0;
    bool wholeGame = false;
    FwTexture* blackTexture = nullptr;
    float fade = 1.0f;
    bool fadingOut = false;
    std::unique_ptr<C_Player> player;
    std::unique_ptr<C_LevelList> levelList;
    std::unique_ptr<C_Skydome> skydome;
    std::unique_ptr<C_Camera> camera;
    std::unique_ptr<C_SceneLight> light;
    bool falling = false;
    float3 fallCameraPosition;
    float goalTimer = 0;
    float3 goalPlayerPosition;
    float3 goalCameraPosition;
    bool goalReached = false;
    bool stageCleared = false;
    FwTexture stageClearedTexture;
    FwTexture pressSpaceTexture;
    float pressAlpha = 0;
    float clearSpeed = 0;
    float clearOffset = 720.0f;
    bool clearFirstBounce = true;
    bool pressShown = false;
    bool pressFadingOut = false;
    Sound shutterSound, goalWindSound, music, switchSound, fallSound;
    std::unique_ptr<C_StageWorld> world;
    // The eye and target this frame's view was built from, for the trace.
    float3 viewEye, viewTarget;
    std::unique_ptr<C_PauseMenu> pause;
    std::unique_ptr<C_StageRun> run;
    bool stageStarting = false;
    bool watching = false;
    bool watchEscapeHeld = true, watchSpaceHeld = true;
    std::unique_ptr<C_MenuText> replayText;
};

}  // namespace fw
