#pragma once
// One phase of a stage in the game scene: playing, the goal climb, the stage-cleared display
// or the fall. The scene owns one of each for its life and runs the current one at fixed
// moments of its frame; a phase that ends switches the scene to the next.

namespace fw {

class C_Camera;
class C_GameScene;
class C_Player;
class C_Stage;

// What the trace and the tests see of the phases; outside its phase each reads as at rest.
struct C_PhaseView {
    bool goal = false;  // the climb or the display after it runs
    float goalTimer = 0;
    bool cleared = false;
    float clearOffset = 720.0f;
    bool pressShown = false;
    float pressAlpha = 0;
    bool falling = false;
};

class C_GamePhase {
public:
    explicit C_GamePhase(C_GameScene& scene) : scene(scene) {}
    virtual ~C_GamePhase() = default;
    C_GamePhase(const C_GamePhase&) = delete;
    C_GamePhase& operator=(const C_GamePhase&) = delete;

    // On becoming the scene's phase.
    virtual void Enter() {}
    // After the rig met the map, before it meets the objects: the goal.
    virtual void AfterMap(C_Stage&) {}
    // After the rig moved.
    virtual void AfterRig() {}
    // Last in the frame, after the look at the goal: the fall.
    virtual void AfterLook(C_Stage&) {}
    // The phase's own 2D layer, over the world; the stage's time unless told otherwise.
    virtual void DrawTexts();
    virtual C_PhaseView View() const { return {}; }

protected:
    C_GameScene& Scene() const { return scene; }
    C_Player& Player() const;
    C_Camera& Camera() const;
    // Tests the goal; on touching it the climb begins, this very frame.
    void TouchGoal(C_Stage& stage);

private:
    C_GameScene& scene;
};

}  // namespace fw
