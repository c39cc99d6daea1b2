#pragma once
// A fan: a spinning rotor in a housing that blows a glowing column of wind along its
// axis and pushes the player while the player is inside it. It either runs all the
// time or follows the switch that drives it; the column grows and fades one segment per
// 8 updates after the switch changes.

#include <memory>

#include "game/stage/C_StageObject.h"
#include "math/FwMath.h"

namespace fw {

class FwModel;
class FwSoundEffect;
class FwSoundInstance;

class C_Fan final : public C_StageObject {
public:
    static constexpr int kSegmentFlags = 50;

    // yaw and pitch in degrees; length is the number of wind segments (0..49).
    C_Fan(float3 position, int length, float yaw, float pitch);
    ~C_Fan() override;

    // player model and world: the player's hit box and its matrix; position: its feet.
    void Update(const FwModel* playerModel, const float4x4& playerWorld, float3 playerPosition);
    void UpdateSwitched(const FwModel* playerModel, const float4x4& playerWorld,
                        float3 playerPosition, bool switchState);
    void UpdateTitle();
    void Draw() override;

    void Step(C_StageContext& context) override;
    void Push(C_Player& player) override;
    std::optional<bool> RigInWind() const override { return playerInWind; }
    void Collide(C_Player& player, C_RayCaster& rays) override;
    bool TraceValue() const override { return playerInWind; }
    bool DriveBy(const C_Switch& driver) override;

    FwModel* HitboxModel() const { return hitboxModel; }
    const float4x4& BladesWorld() const { return bladesWorld; }
    bool PlayerInWind() const { return playerInWind; }
    const float3& WindForce() const { return windForce; }

    // Read-only views for the scene's trace and the tests.
    bool IsOn() const { return isOn; }
    int Length() const { return length; }
    bool SegmentVisible(int i) const { return i >= 0 && i < kSegmentFlags && segmentVisible[i]; }
    int VisibleSegments() const;
    float2 TornadoUV() const { return tornadoUV; }
    const float4x4& TornadoWorld() const { return tornadoWorld; }
    const float4x4& FrameWorld() const { return frameWorld; }
    // The wind's direction: the third row of the fan's rotation.
    float3 Direction() const { return {rotation[2][0], rotation[2][1], rotation[2][2]}; }
    // May be empty (no sound engine, or the file did not load).
    const std::shared_ptr<FwSoundInstance>& FanSound() const { return fanSound; }

private:
    void TestWind(const FwModel* playerModel, const float4x4& playerWorld, float3 playerPosition);
    void SpinBlades();
    void SpinColumn();

    FwModel* tornadoModel = nullptr;
    float4x4 tornadoWorld;
    int updateCounter = 0;
    int segmentCursor = 0;
    bool segmentVisible[kSegmentFlags] = {};
    bool lastSwitchState = true;
    FwModel* bladesModel = nullptr;
    float4x4 bladesWorld;
    FwModel* frameModel = nullptr;
    FwModel* hitboxModel = nullptr;
    float pitch = 0;
    float4x4 rotation;
    int length = 0;
    bool isOn = true;
    bool playerInWind = false;
    float4x4 frameWorld;
    float3 windForce;
    float2 tornadoUV;
    // Holds the fan's own additive and alpha blend states.
    C_GlowBracket glow;
    std::shared_ptr<FwSoundEffect> fanSoundEffect;
    std::shared_ptr<FwSoundInstance> fanSound;
    const C_Switch* driver = nullptr;
};

}  // namespace fw
