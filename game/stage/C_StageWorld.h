#pragma once
// One frame of the world in a stage: the placed objects step, their pushes and the stage
// wind move the rig, and the rig is collided with the map and then with the objects within
// reach. The goal is tested between the two collisions, so a frame is two calls; the order
// of every step is the game's, and replays depend on it to the last bit.

#include <memory>

#include "math/FwMath.h"

namespace fw {

class C_Player;
class C_Random;
class C_RayCaster;
class C_Shadow;
class C_Stage;
class C_WindManager;
class FwTraceRecord;

class C_StageWorld {
public:
    // The wind's streaks draw from random, which must outlive the world.
    explicit C_StageWorld(C_Random& random);
    ~C_StageWorld();
    C_StageWorld(const C_StageWorld&) = delete;
    C_StageWorld& operator=(const C_StageWorld&) = delete;

    // The next step takes up the stage's own wind direction.
    void StartStage() { windDirty = true; }
    // Up to the goal test: objects step, fans push, the stage wind blows, and the rig meets
    // the map (which places its shadow).
    void MoveRig(C_Stage& stage, C_Player& player);
    // After the goal test: the rig against the objects within reach.
    void CollideWithObjects(C_Stage& stage, C_Player& player);

    // The shadow (where the last ground probe found ground) and the wind's streaks.
    void DrawShadowAndStreaks();
    // The wind and each traced kind's values, in level order.
    void WriteTrace(FwTraceRecord& record, const C_Stage* stage) const;

    const C_WindManager& Wind() const { return *wind; }
    const C_Shadow& Shadow() const { return *shadow; }
    // Whether the last ground probe of the frame found any ground at all.
    bool GroundFound() const;

private:
    void CollideWithMap(C_Stage& stage, C_Player& player);

    bool windDirty = true;
    std::unique_ptr<C_WindManager> wind;
    std::unique_ptr<C_Shadow> shadow;
    std::unique_ptr<C_RayCaster> rays;
};

}  // namespace fw
