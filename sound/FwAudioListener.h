#pragma once
// The ear every 3D sound is placed against, in the game's left-handed world.

#include "math/FwMath.h"

namespace fw {

struct FwAudioListener {
    float3 orientFront{0, 0, -1};
    float3 orientTop{0, 1, 0};
    float3 position{};
    float3 velocity{};

    // point as (right, up, front) of the listener; a front parallel to the top
    // falls back to the world's axes.
    float3 ToListenerSpace(float3 point) const;
};

}  // namespace fw
