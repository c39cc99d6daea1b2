#include "app/C_Camera.h"

#include "app/FwSettings.h"
#include "game/player/RayCast.h"
#include "graphics/FwShaderManager.h"
#include "platform/FwInput.h"
#include "platform/FwPicture.h"

namespace fw {

namespace {

constexpr float kFovY = 60.0f;
constexpr float kNear = 0.01f, kFar = 1500.0f;

}  // namespace

C_Camera::C_Camera() { GetInput().SetPointerCaptured(true); }

C_Camera::~C_Camera() { GetInput().SetPointerCaptured(false); }

void C_Camera::MouseLook()
{
    // The player's sensitivity and inverted look; by default the designed 0.25 degrees.
    const FwSettings& settings = GetPlayerSettings().Get();
    MouseLook(settings.mouseSensitivity, settings.invertLook);
}

void C_Camera::MouseLook(float sensitivity, bool invert)
{
    const FwInput& input = GetInput();
    // Motion made while the target is pinned is dropped, not saved for later.
    if (input.HasFocus() && m_followTarget) {
        const float dy = static_cast<float>(input.MouseDy()) * (invert ? -1.0f : 1.0f);
        m_yaw += static_cast<float>(input.MouseDx()) * kSensitivity * sensitivity;
        m_pitch += dy * kSensitivity * sensitivity;
        if (m_pitch < kPitchMin)
            m_pitch = kPitchMin;
        else if (m_pitch > kPitchMax)
            m_pitch = kPitchMax;
    }
    m_orbitEye = true;
    m_followTarget = true;
}

void C_Camera::SetEye(float3 eye)
{
    m_eye = eye;
    m_orbitEye = false;
}

void C_Camera::SetTarget(float3 target)
{
    m_target = target;
    m_followTarget = false;
}

void C_Camera::Apply()
{
    // The frame has just cleared the targets to the same blue: no second clear.
    FwShaderManager* shaders = GetShaderManager();
    shaders->SetView(m_view);
    shaders->SetCameraPosition(Inverse(m_view).Translation());
    shaders->SetProjection(
        float4x4::PerspectiveFovLH(kFovY * kDegToRad, kPictureAspect, kNear, kFar));
    shaders->WriteCamera();
}

void C_Camera::Place(const float4x4& playerWorld, const FwModel& stageModel,
                     const float4x4& stageWorld)
{
    const float4x4 rotation =
        float4x4::RotationX(m_pitch * kDegToRad) * float4x4::RotationY(m_yaw * kDegToRad);
    const float3 p = playerWorld.Translation();
    const float3 head{p.x, p.y + kAimHeight, p.z};
    if (m_orbitEye) {
        m_eye = p + TransformPoint({0, 0, -kOrbitRadius}, rotation);
        m_eye.y += kAimHeight;
        const float3 dir = Normalize(m_eye - head);
        // Keep the stage out from between the rig and the eye.
        float d = 0;
        if (RayDistanceToModel(stageModel, stageWorld, head, dir, d) && d <= kOrbitRadius)
            m_eye = head + dir * (d - kMargin);
    }
    m_up = {0, 1, 0};
    if (m_followTarget) m_target = head;
    m_view = float4x4::LookAtLH(m_eye, m_target, m_up);
    m_placed = true;
}

}  // namespace fw
