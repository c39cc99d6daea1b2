#pragma once
// The expanding, fading copy the goal tape and the wind switch's arrow send out: it
// grows by 1 % an update and starts again every 70 updates.

#include "math/FwMath.h"

namespace fw {

constexpr int kRipplePeriod = 70;

// One update of a ripple; returns the spread to put before the part's own matrix
// (none on the update it starts again).
inline float4x4 StepRipple(float& rippleScale, int& rippleFrame, int& rippleCountdown)
{
    rippleScale += 0.01f;
    ++rippleFrame;
    --rippleCountdown;
    if (rippleFrame >= kRipplePeriod) {
        rippleScale = 1.0f;
        rippleFrame = 0;
        rippleCountdown = kRipplePeriod;
        return float4x4::Identity();
    }
    return float4x4::Scale(rippleScale, 1, rippleScale);
}

}  // namespace fw
