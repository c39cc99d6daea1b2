/*
 * Turns the player's standing on a button into an on/off state, with sounds and a second model to
 * show it. Step has StepButton move the button and report a press, which Toggle makes a new state;
 * Collide comes later in the frame, once the rig has moved. Toggle does not walk the driven
 * objects: they follow the state themselves.
 */
#include "game/stage/C_Switch.h"

#include "assets/FwGameSystem.h"
#include "game/player/C_Player.h"
#include "game/player/RayCast.h"
#include "game/stage/C_Button.h"
#include "graphics/FwShaderManager.h"
#include "sound/FwSoundEffect.h"
#include "sound/FwSoundInstance.h"

namespace fw {

namespace {

// A missing effect gives a null instance, so each use of a sound tests it first.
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
    // The base's height is the fixed mark for the button, whose own matrix changes as it sinks;
    // pressDistance and armed carry the press from frame to frame.
    if (StepButton(*buttonModel, buttonWorld, baseWorld[3][1], playerPosition, pressDistance,
                   armed))
        Toggle();
}

void C_Switch::Step(C_StageContext& context) { Update(context.player.Position()); }

void C_Switch::Collide(C_Player& player, C_RayCaster& rays)
{
    StandOnButton(player, rays, *buttonModel, buttonWorld, *baseModel, baseWorld);
}

void C_Switch::Drive(C_StageObject& driven)
{
    // The pointer is not owned, and an object that refuses to be driven is not listed.
    if (driven.DriveBy(*this)) drives.push_back(&driven);
}

void C_Switch::Toggle()
{
    // Turning off cuts the boot sound short; the click plays both ways.
    if (isOn) {
        if (bootSound) bootSound->Stop();
        isOn = false;
    } else {
        isOn = true;
        if (bootSound) bootSound->Play(false, true);
    }
    if (clickSound) clickSound->Play(false, true);
}

void C_Switch::Draw()
{
    FwModelShader& shader = GetShaderManager()->m_modelShader;
    shader.m_worldMatrix = buttonWorld;
    // Only the picture changes: pressing and collision use buttonModel in either state.
    shader.DrawModel(isOn ? buttonOnModel : buttonModel);
    shader.m_worldMatrix = baseWorld;
    shader.DrawModel(baseModel);
}

}  // namespace fw
