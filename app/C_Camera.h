#pragma once
// The game scene's third-person camera: the mouse orbits it around a point 2 above
// the rig, the stage pulls it in front of walls, and the scene may pin its eye or its
// target for a frame.

#include "math/FwMath.h"

namespace fw {

class FwModel;

class C_Camera {
public:
    static constexpr float kSensitivity = 0.25f;  // degrees per pixel
    static constexpr float kPitchMin = -20.0f, kPitchMax = 75.0f;
    static constexpr float kOrbitRadius = 15.0f;
    static constexpr float kAimHeight = 2.0f;
    static constexpr float kMargin = 0.1f;

    // Captures the pointer for relative motion while the game window has focus.
    C_Camera();
    // Gives the pointer back to the desktop.
    ~C_Camera();
    C_Camera(const C_Camera&) = delete;
    C_Camera& operator=(const C_Camera&) = delete;

    // Once per update: the frame's mouse motion turns the camera; ends any pin. By the
    // player's settings, or by the ones a watched run was played with.
    void MouseLook();
    void MouseLook(float sensitivity, bool invert);
    // Places the eye and aims, and makes the view; a frame that is not drawn stops here.
    void Place(const float4x4& playerWorld, const FwModel& stageModel, const float4x4& stageWorld);
    // Writes the placed view and projection to the shader manager.
    void Apply();
    // The view of the last Place, drawn or not; null before the first.
    const float4x4* PlacedView() const { return m_placed ? &m_view : nullptr; }

    float GetYaw() const { return m_yaw; }
    // A kept run starts from the angles it was played from.
    void SetAngles(float yaw, float pitch)
    {
        m_yaw = yaw;
        m_pitch = pitch;
    }
    float GetPitch() const { return m_pitch; }
    float3 GetEye() const { return m_eye; }
    float3 GetTarget() const { return m_target; }
    // Both last until the next MouseLook.
    void SetEye(float3 eye);
    void SetTarget(float3 target);

private:
    float3 m_eye;
    float3 m_target;
    float3 m_up;
    float4x4 m_view;
    bool m_placed = false;
    float m_yaw = 0;
    float m_pitch = 0;
    bool m_orbitEye = true;
    bool m_followTarget = true;
};

}  // namespace fw
