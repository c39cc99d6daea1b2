#include "game/stage/C_Switch.h"

#include "assets/FwGameSystem.h"
#include "game/player/RayCast.h"
#include "graphics/FwShaderManager.h"
#include "sound/FwSoundEffect.h"
#include "sound/FwSoundInstance.h"

namespace fw {

namespace {

// The button counts as under the feet when its top is at most 0.4 below them.
constexpr float kRayHeight = 1.0f;
constexpr double kStandReach = 1.4;
constexpr float kSinkStep = 0.1f;
constexpr double kRiseStep = 0.1;
constexpr double kTravel = 0.7;

std::shared_ptr<FwSoundInstance> MakeInstance(const std::shared_ptr<FwSoundEffect>& effect)
{
    return effect ? effect->CreateInstance(false) : nullptr;
}

}  // namespace

C_Switch::C_Switch(float3 position, bool initialOn)
{
    FwGameSystem* system = GetGameSystem();
    buttonModel = system->GetModel("Data/Model/Switch/Switch/Switch.gltf");
    baseModel = system->GetModel("Data/Model/Switch/SwitchBase/SwitchBase.gltf");
    buttonOnModel = system->GetModel("Data/Model/Switch/Switch/SwitchOn.gltf");
    baseWorld = buttonWorld = float4x4::Translation(position);
    isOn = initialOn;
    armed = true;
    pressDistance = -1.0f;
    clickSoundEffect = system->GetSoundEffect("Data/Sound/Switch/SwitchSound.wav");
    clickSound = MakeInstance(clickSoundEffect);
    bootSoundEffect = system->GetSoundEffect("Data/Sound/Switch/BootSound.wav");
    bootSound = MakeInstance(bootSoundEffect);
    if (bootSound) bootSound->SetVolume(0.25f);
}

// One-shots the sound manager still holds play to their end.
C_Switch::~C_Switch() = default;

void C_Switch::Update(float3 playerPosition)
{
    const float rest = baseWorld[3][1];
    float& y = buttonWorld[3][1];
    const float3 origin{playerPosition.x, playerPosition.y + kRayHeight, playerPosition.z};
    const bool hit =
        RayDistanceToModel(*buttonModel, buttonWorld, origin, {0, -1, 0}, pressDistance);
    if (hit && pressDistance <= kStandReach) {
        y -= kSinkStep;
        const double bottom = static_cast<double>(rest) - kTravel;
        if (y < bottom) {
            if (armed) Toggle();
            y = static_cast<float>(bottom);
        }
    } else {
        y = static_cast<float>(y + kRiseStep);
        if (y > rest) {
            armed = true;
            y = rest;
        }
    }
}

void C_Switch::Toggle()
{
    if (isOn) {
        if (bootSound) bootSound->Stop();
        isOn = false;
    } else {
        isOn = true;
        if (bootSound) bootSound->Play(false, true);
    }
    if (clickSound) clickSound->Play(false, true);
    armed = false;
}

void C_Switch::Draw()
{
    FwModelShader& shader = GetShaderManager()->m_modelShader;
    shader.m_worldMatrix = buttonWorld;
    shader.DrawModel(isOn ? buttonOnModel : buttonModel);
    shader.m_worldMatrix = baseWorld;
    shader.DrawModel(baseModel);
}

}  // namespace fw
