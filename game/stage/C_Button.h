#pragma once
// The floor button of switches and wind switches: it sinks under a rig standing on it,
// acts once at the bottom, and must rise all the way back before it can act again.

#include "math/FwMath.h"

namespace fw {

class FwModel;

// One update of a button whose socket rests at height rest, with the rig's feet at
// feet. pressDistance keeps the last downward ray hit on the button. True (and armed
// cleared) on the update the button reaches the bottom while armed: the press.
bool StepButton(const FwModel& buttonModel, float4x4& buttonWorld, float rest, float3 feet,
                float& pressDistance, bool& armed);

}  // namespace fw
