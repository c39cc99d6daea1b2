#pragma once
// One loaded level: the map, the goal with its fan, wind column, tape and sound, the
// placed objects of every kind, and the level's start, death line and wind.

#include <memory>
#include <vector>

#include "game/stage/C_Object.h"
#include "game/stage/C_Ripple.h"
#include "game/stage/C_StageObject.h"
#include "math/FwMath.h"

namespace fw {

struct C_StageObjectKind;
class FwModel;
class FwTexture;
class FwSoundEffect;
class FwSoundInstance;
struct C_LevelData;

class C_Stage {
public:
    static constexpr int kGoalSegments = 20;

    explicit C_Stage(int levelNumber);
    ~C_Stage();
    C_Stage(const C_Stage&) = delete;
    C_Stage& operator=(const C_Stage&) = delete;

    void Update();
    void Draw();  // DrawMap, then DrawObjects
    // The map alone: opaque, so the sky drawn after it is only shaded where it shows.
    void DrawMap();
    // Everything else: the objects drawn before the goal, the goal, the objects in its light
    // and the goal column.
    void DrawObjects();
    void DrawOverlay();
    // An upright cylinder of radius 3 over the goal, closed below by a half ball.
    bool IsInGoal(float3 position) const;

    FwModel* MapModel() const { return mapModel; }
    const float4x4& MapWorld() const { return mapWorld; }
    const float3& GoalPosition() const { return goalPosition; }
    const float3& PlayerStart() const { return playerStart; }
    const float& DeathLine() const { return deathLine; }
    int WindNo() const { return windNo; }
    // The placed objects kind by kind in the kinds' order, each kind in level order: the
    // order they step in.
    const std::vector<std::unique_ptr<C_StageObject>>& Objects() const { return objects; }
    // The order the rig meets them in.
    const std::vector<C_StageObject*>& CollideOrder() const { return collideOrder; }
    // One kind's objects, in level order.
    std::vector<C_StageObject*> ObjectsOf(const C_StageObjectKind& kind) const;
    std::vector<C_StageObject*> ObjectsOf(const char* kindName) const;

    // For the trace, the pictures and the tests.
    int LevelNumber() const { return levelNumber; }
    float TitleAlpha() const { return titleAlpha; }
    float RippleScale() const { return rippleScale; }
    int RippleCountdown() const { return rippleCountdown; }
    const float4x4& TapeWorld() const { return tapeWorld; }
    const float4x4& RippleWorld() const { return rippleWorld; }
    const float4x4& GoalFanWorld() const { return goalFanWorld; }
    const float4x4& GoalTornadoWorld() const { return goalTornadoWorld; }
    float2 GoalTornadoUV() const { return goalTornadoUV; }
    const std::shared_ptr<FwSoundInstance>& GoalSound() const { return goalSound; }

private:
    void DrawGoal();
    void DrawGoalColumn();

    int levelNumber = 0;
    FwModel* mapModel = nullptr;
    float4x4 mapWorld;
    FwModel* goalModel = nullptr;
    float3 goalPosition;
    FwModel* goalFanModel = nullptr;
    float4x4 goalFanWorld;
    FwModel* goalTornadoModel = nullptr;
    float4x4 goalTornadoWorld;
    float2 goalTornadoUV;
    FwModel* goalTapeModel = nullptr;
    float4x4 tapeWorld;
    float4x4 rippleWorld;
    int rippleFrame = 0;
    int rippleCountdown = kRipplePeriod;
    float bobAngle = 0;
    float rippleScale = 1.0f;
    FwTexture* stageTitleTexture = nullptr;
    FwTexture* stageTexture = nullptr;
    float4x4 overlayTransform;
    float titleAlpha = 0;
    bool titleFadingIn = true;
    void BuildObjects(const C_LevelData& level);

    std::vector<std::unique_ptr<C_StageObject>> objects;
    std::vector<const C_StageObjectKind*> kindOf;  // one for each of objects
    std::vector<C_StageObject*> collideOrder;
    float3 playerStart;
    int windNo = 0;
    float deathLine = 0;
    C_GlowBracket glow;  // the stage's own additive and alpha blend states
    std::shared_ptr<FwSoundEffect> goalSoundEffect;
    std::shared_ptr<FwSoundInstance> goalSound;
};

}  // namespace fw
