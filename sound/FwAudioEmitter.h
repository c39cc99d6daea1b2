#pragma once
// Where a 3D sound comes from and how its loudness falls off with distance.

#include "math/FwMath.h"

namespace fw {

struct FwAudioEmitter {
    float3 orientFront{0, 0, -1};
    float3 orientTop{0, 1, 0};
    float3 position{};
    float3 velocity{};
    float innerRadius = 0;
    float innerRadiusAngle = 0.785398f;
    int channelCount = 1;
    float channelRadius = 1;
    // Full level up to this distance, scaler / distance beyond.
    float curveDistanceScaler = 1;
    float dopplerScaler = 1;
};

}  // namespace fw
