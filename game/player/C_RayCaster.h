#pragma once
// The player's two probes against the map: how far the ground lies above the
// feet, and how far to push the player back out of a wall it moves into.

#include "math/FwMath.h"

namespace fw {

class FwModel;

class C_RayCaster {
public:
    // How far the ground lies above position (0 on it), probed from 1.4 above;
    // -1 when the ground is out of reach or missing.
    float GroundProbe(float3 position, const FwModel& model, const float4x4& world);
    // The push along the wall's normal that leaves the probe point, 1.4 above
    // the object's origin, 1.4 away from a wall ahead; zero when there is none.
    float3 WallProbe(const float4x4& objectMatrix, float3 direction, const FwModel& model,
                     const float4x4& world);
    // The distance of the last ground probe's hit, or -1 when it hit nothing.
    float LastGroundDistance() const { return lastGroundDistance; }

private:
    float lastGroundDistance = 0;
};

}  // namespace fw
