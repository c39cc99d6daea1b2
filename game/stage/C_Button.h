#pragma once
// The floor button of switches and wind switches: it sinks under a rig standing on it,
// acts once at the bottom, and must rise all the way back before it can act again.

#include "math/FwMath.h"

namespace fw {

class C_Player;
class C_RayCaster;
class FwModel;

// One update of a button whose socket rests at height rest, with the rig's feet at
// feet. pressDistance keeps the last downward ray hit on the button. True (and armed
// cleared) on the update the button reaches the bottom while armed: the press.
bool StepButton(const FwModel& buttonModel, float4x4& buttonWorld, float rest, float3 feet,
                float& pressDistance, bool& armed);

// The rig stands on the button, then on its socket, when the button is within reach.
void StandOnButton(C_Player& player, C_RayCaster& rays, const FwModel& buttonModel,
                   const float4x4& buttonWorld, const FwModel& baseModel,
                   const float4x4& baseWorld);

}  // namespace fw
