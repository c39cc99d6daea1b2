#pragma once
// The scene the stages are played in. Each frame it steps the stage's world (objects, their
// pushes and the wind, the map, the objects within reach), moves the rig, and runs the phase
// the stage is in: playing, the goal climb, the stage-cleared display or the fall.

#include <array>
#include <memory>
#include <vector>

#include "app/C_Scene.h"
#include "math/FwMath.h"

namespace fw {

class C_Camera;
class C_GamePhase;
class C_LevelList;
class C_PauseMenu;
class C_StageRun;
class C_StageWorld;
class C_WatchingPhase;
struct C_PhaseView;
struct FwBestRun;
class C_Player;
class C_SceneLight;
class C_Skydome;
class C_Stage;
class FwSoundEffect;
class FwSoundInstance;
class FwTexture;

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
    bool GoalReached() const;
    bool StageCleared() const;
    float ClearOffset() const;
    bool PressShown() const;
    bool Falling() const;

    // One sound of the scene: a cached effect and this scene's own voice of it.
    struct Sound {
        std::shared_ptr<FwSoundEffect> effect;
        std::shared_ptr<FwSoundInstance> instance;
        void Load(const char* path, float volume);
        // Stops and restarts it from the beginning.
        void PlayOnce() const;
    };
    struct SoundSet {
        Sound shutter, goalWind, music, proceed, fall;
    };

    // For the phases.
    enum class Phase { Playing, GoalClimb, StageCleared, Falling };
    // Makes it the scene's phase and enters it.
    C_GamePhase& SwitchPhase(Phase next);
    const SoundSet& Sounds() const { return sounds; }
    C_StageRun& Run() const { return *run; }
    bool Watching() const { return watch != nullptr; }
    void FadeOut() { fadingOut = true; }
    void NextStageOrTitle();
    void LoadStartState(const std::vector<float>& state);

private:
    friend class C_GamePhase;

    void StepFade();
    void SkipStage();
    // Everything a stage begins with, once its stage is current.
    void StartStage();
    // The pause menu's restart: the stage as it was loaded, the rig at its start.
    void RestartStage();
    // What a kept run of the stage starting now needs to start again exactly here.
    std::vector<float> StartState() const;
    void KeepFrame(bool wasControllable);
    C_PhaseView View() const;
    void DrawOverlays();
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
    std::unique_ptr<C_StageWorld> world;
    SoundSet sounds;
    // The eye and target this frame's view was built from, for the trace.
    float3 viewEye, viewTarget;
    std::unique_ptr<C_PauseMenu> pause;
    std::unique_ptr<C_StageRun> run;
    // The frame that began a stage belongs to the stage before in its run.
    bool stageStarting = false;
    std::array<std::unique_ptr<C_GamePhase>, 4> phases;
    C_GamePhase* phase = nullptr;
    std::unique_ptr<C_WatchingPhase> watch;
};

}  // namespace fw
