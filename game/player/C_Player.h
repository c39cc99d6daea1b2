#pragma once
// The rig the player steers: a rolling ball with a mast that carries a weathercock
// and a kite. One object, one state; rolling, falling and gliding are states of it.
// The game scene feeds it fans, wind and collisions each frame, then calls Update.

#include <memory>
#include <vector>

#include "graphics/FwGpu.h"
#include "math/FwMath.h"

namespace fw {

class FwModel;
class FwTexture;
class FwSoundEffect;
class FwSoundInstance;

class C_Player {
public:
    explicit C_Player(float3 startPosition);
    C_Player(const C_Player&) = delete;
    C_Player& operator=(const C_Player&) = delete;
    ~C_Player();

    // One frame of movement; moves are relative to the camera's yaw in degrees.
    void Update(float cameraYaw);
    void Draw();
    void DrawOverlay();

    // What the world does to the rig, in the scene's order: fans, wind, walls, ground.
    void FanPush(float3 push);
    void ApplyWind(float3 wind, bool fanBlowing);
    void ApplyWallPush(float3 push);
    // h: how far the ground lies above the feet, or -1 when out of reach.
    void GroundContact(float h);

    const float3& Position() const { return position; }
    void SetPosition(float3 value) { position = value; }
    const float4x4& WorldMatrix() const { return world; }
    const float3& Heading() const { return heading; }
    FwModel* HitBoxModel() const { return hitBoxModel; }
    void SetControllable(bool value) { controllable = value; }
    void SetKiteOpen(bool value) { kiteOpen = value; }

    // The rig's whole motion, to start a kept run again from exactly where it began.
    std::vector<float> SaveMotion() const;
    // False, changing nothing, for numbers that are not a saved motion.
    bool LoadMotion(const std::vector<float>& motion);
    // What a ghost of the rig needs to be drawn as it stands now: feet, facing, the roll of
    // the roller, the bolt's lift, the weathercock's turn, the kite's opening and the sail's.
    static constexpr size_t kPoseSize = 9;
    std::vector<float> Pose() const;
    // The rig's models at a pose, faded by alpha (the ghost), with this rig's models.
    void DrawPose(const std::vector<float>& pose, float alpha, float3 tint = {1, 1, 1}) const;

    // Read-only views for the scene's trace, the pictures and the tests.
    float VerticalSpeed() const { return verticalSpeed; }
    float Yaw() const { return yaw; }
    bool Grounded() const { return grounded; }
    bool KiteOpen() const { return kiteOpen; }
    bool Controllable() const { return controllable; }
    bool BlownByFan() const { return blownByFan; }
    bool MovedThisFrame() const { return movedThisFrame; }
    float BoltLift() const { return boltLift; }
    float KiteOpenScale() const { return kiteOpenScale; }
    float SailStretch() const { return sailStretch; }
    float SailDelay() const { return sailDelay; }
    float RollAngle() const { return rollAngle; }
    float Gauge() const { return gauge; }
    float BarAlpha() const { return barAlpha; }
    bool WeathercockSpinning() const { return weathercockSpinning; }
    int SpinCounter() const { return spinCounter; }
    const float4x4& WeathercockRotation() const { return weathercockRotation; }
    const float4x4& RollerMatrix() const { return rollerMatrix; }
    const float4x4& BoltMatrix() const { return boltMatrix; }
    const float4x4& WeathercockMatrix() const { return weathercockMatrix; }
    const float4x4& KitePoleMatrix() const { return kitePoleMatrix; }
    const float4x4& SailMatrix() const { return sailMatrix; }

    // The six sounds, for the scene's trace and the tests; any may be empty.
    struct Sounds {
        std::shared_ptr<FwSoundInstance> kite, landing, jump, roller, windRiding, boost;
    };
    const Sounds& SoundInstances() const { return sounds; }

private:
    // Hands each field of the rig's motion to v, always in the same order.
    template <typename Visit>
    void VisitMotion(Visit&& v);
    void UpdateGauge();
    void ApplyGravity();
    void ReadKeys(float cameraYaw);
    void PressSpace();
    void Move();
    void UpdateKiteParts();
    void UpdateSail();

    FwModel* hitBoxModel = nullptr;
    FwModel* ballModel = nullptr;
    FwModel* rollerModel = nullptr;
    FwModel* boltModel = nullptr;
    FwModel* kitePoleModel = nullptr;
    FwModel* kiteSailModel = nullptr;
    FwModel* weathercockModel = nullptr;
    bool controllable = true;
    float3 position;
    float4x4 world;
    float3 heading;
    float yaw = 0;
    float verticalSpeed = 0;
    bool blownByFan = false;
    FwTexture* limitBarTexture = nullptr;
    float gauge = 1.0f;
    float barAlpha = 0;
    bool forwardFree = true;
    bool strafeFree = true;
    bool spaceArmed = true;
    bool grounded = false;
    bool kiteOpen = false;
    bool movedThisFrame = false;
    float rollAngle = 0;
    float4x4 rollerMatrix;
    float boltLift = 0;
    float4x4 boltMatrix;
    float4x4 weathercockMatrix;
    float4x4 weathercockRotation = float4x4::RotationY(0);
    bool weathercockSpinning = true;
    int spinCounter = 60;
    float3 windNow;
    float3 windPrevious;
    float kiteOpenScale = 0.1f;
    float4x4 kitePoleMatrix;
    float sailStretch = 0.1f;
    float4x4 sailMatrix;
    float sailDelayReset = 25.0f;
    float sailDelay = 25.0f;
    std::shared_ptr<FwSoundEffect> kiteEffect, landingEffect, jumpEffect, rollerEffect,
        windRidingEffect, boostEffect;
    Sounds sounds;
    // The bar's depth states, made on its first draw (the device exists by then).
    FwGpuDepthStencilStateRef overlayDepth, sceneDepth;
};

}  // namespace fw
