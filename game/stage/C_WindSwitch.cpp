/*
 * Runs one wind switch: each update turns, ripples and bobs the arrow, then tests the button, and
 * a completed press moves the shared wind manager to its next direction. The steps pass state
 * through pointerWorld, which is turned first, then used to build the ripple's matrix, then bobbed
 * together with it. The direction is copied from the manager at the end, so the arrow also follows
 * wind changes made elsewhere. Draw changes none of the matrices that the update left behind.
 */
#include "game/stage/C_WindSwitch.h"

#include <cmath>

#include "assets/FwGameSystem.h"
#include "game/player/C_Player.h"
#include "game/player/RayCast.h"
#include "game/stage/C_Button.h"
#include "game/stage/C_Ripple.h"
#include "game/stage/C_WindManager.h"
#include "graphics/FwShaderManager.h"
#include "math/FwTrig.h"
#include "sound/FwSoundEffect.h"
#include "sound/FwSoundInstance.h"

namespace fw {

namespace {

// Where the arrow points for each wind direction; any other number gives the zero
// vector, whose yaw is 90.
float3 ArrowTarget(int direction)
{
    switch (direction) {
        case 1:
            return {-1, 0, 0};
        case 2:
            return {0, 0, 1};
        case 3:
            return {1, 0, 0};
        case 4:
            return {0, 0, -1};
        default:
            return {0, 0, 0};
    }
}

}  // namespace

C_WindSwitch::C_WindSwitch(float3 position)
{
    FwGameSystem* system = GetGameSystem();
    baseModel = system->GetModel("Data/Model/Switch/SwitchBase/SwitchBase.gltf");
    buttonModel = system->GetModel("Data/Model/Switch/Switch/SwitchOn.gltf");
    pointerModel = system->GetModel("Data/Model/Switch/Pointer/Pointer.gltf");
    lightModel = system->GetModel("Data/Model/Switch/Pointer/PointerProjectLight.gltf");
    baseWorld = buttonWorld = pointerWorld = rippleWorld = float4x4::Translation(position);
    clickSoundEffect = system->GetSoundEffect("Data/Sound/Switch/SwitchSound.wav");
    clickSound = clickSoundEffect->CreateInstance(false);
}

// The click may still be playing: the sound manager keeps it until it ends.
C_WindSwitch::~C_WindSwitch() = default;

void C_WindSwitch::Update(float3 playerPosition, C_WindManager& windManager)
{
    TurnArrow();
    Ripple();
    Bob();
    PressButton(playerPosition, windManager);
    // Last, so the arrow starts turning on the update after a press.
    shownDirection = windManager.Direction();
}

void C_WindSwitch::Step(C_StageContext& context)
{
    Update(context.player.Position(), context.wind);
}

void C_WindSwitch::Collide(C_Player& player, C_RayCaster& rays)
{
    StandOnButton(player, rays, *buttonModel, buttonWorld, *baseModel, baseWorld);
}

void C_WindSwitch::TurnArrow()
{
    // The matrix moves by kTurnStep per update instead of jumping, so a quarter turn, as from
    // direction 3 to 4, takes 90 / 5 = 18 updates.
    const float3 target = ArrowTarget(shownDirection);
    TurnTowardsYaw(pointerWorld, YawOfDirection(target.x, target.z), kTurnStep);
}

void C_WindSwitch::Ripple()
{
    // Rebuilt from the arrow's matrix each time, so the copy has the arrow's present place and yaw
    // and keeps no drift of its own.
    rippleWorld = StepRipple(rippleScale, rippleFrame, rippleCountdown) * pointerWorld;
}

void C_WindSwitch::Bob()
{
    // d is a change of height, not a height: the sum climbs by about 0.57 over 45 updates and
    // sinks back over the next 45. Both matrices get the same d because the ripple was built
    // before this step.
    const float d = 0.02f * FwSin(bobAngle * kDegToRad);
    rippleWorld[3][1] += d;
    pointerWorld[3][1] += d;
    bobAngle += 4;
}

void C_WindSwitch::PressButton(float3 p, C_WindManager& windManager)
{
    if (!StepButton(*buttonModel, buttonWorld, baseWorld[3][1], p, pressDistance, armed)) return;
    windManager.NextDirection();
    if (clickSound) clickSound->Play(false, true);
}

void C_WindSwitch::Draw()
{
    FwModelShader& shader = GetShaderManager()->m_modelShader;
    shader.m_worldMatrix = buttonWorld;
    shader.DrawModel(buttonModel);
    shader.m_worldMatrix = baseWorld;
    shader.DrawModel(baseModel);

    // The solid button and base go first, so the glowing parts blend over them. The light uses
    // baseWorld and so neither turns nor bobs.
    glow.Begin();
    shader.m_worldMatrix = pointerWorld;
    shader.DrawModel(pointerModel);
    shader.m_worldMatrix = rippleWorld;
    shader.DrawModel(pointerModel, RippleAlpha());
    shader.m_worldMatrix = baseWorld;
    shader.DrawModel(lightModel);
    glow.End(false);
}

}  // namespace fw
