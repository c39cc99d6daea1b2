#pragma once
// One loaded level: the map, the goal with its fan, wind column, tape and sound, the
// placed fans, switches and wind switches, and the level's start, death line and wind.

#include <memory>
#include <vector>

#include "game/stage/C_Object.h"
#include "game/stage/C_Ripple.h"
#include "math/FwMath.h"

namespace fw {

class C_Fan;
class C_Switch;
class C_WindSwitch;
class FwModel;
class FwTexture;
class FwSoundEffect;
class FwSoundInstance;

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
    // Everything else: switches, wind switches, the goal, the fans and the goal column.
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
    const std::vector<std::unique_ptr<C_Fan>>& Fans() const { return fans; }
    const std::vector<std::unique_ptr<C_Switch>>& Switches() const { return switches; }
    const std::vector<std::unique_ptr<C_WindSwitch>>& WindSwitches() const { return windSwitches; }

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
    std::vector<std::unique_ptr<C_Fan>> fans;
    std::vector<std::unique_ptr<C_Switch>> switches;
    std::vector<std::unique_ptr<C_WindSwitch>> windSwitches;
    float3 playerStart;
    int windNo = 0;
    float deathLine = 0;
    C_GlowBracket glow;  // the stage's own additive and alpha blend states
    std::shared_ptr<FwSoundEffect> goalSoundEffect;
    std::shared_ptr<FwSoundInstance> goalSound;
};

}  // namespace fw
