#include "game/player/C_RayCaster.h"

#include <cmath>

#include "game/player/RayCast.h"

namespace fw {

namespace {

// The probe height. The sums and comparisons with it are made in double: the
// player's resting height depends on exactly how they round.
constexpr double kProbeHeight = 1.4;

}  // namespace

float C_RayCaster::GroundProbe(float3 position, const FwModel& model, const float4x4& world)
{
    const float3 origin{position.x, static_cast<float>(position.y + kProbeHeight), position.z};
    float d;
    if (!RayDistanceToModel(model, world, origin, {0, -1, 0}, d)) {
        lastGroundDistance = -1;
        return -1;
    }
    lastGroundDistance = d;
    if (d <= kProbeHeight) return static_cast<float>(kProbeHeight - d);
    return -1;
}

float3 C_RayCaster::WallProbe(const float4x4& objectMatrix, float3 direction, const FwModel& model,
                              const float4x4& world)
{
    float3 origin = objectMatrix.Translation();
    origin.y += static_cast<float>(kProbeHeight);
    if (Normalize(direction) == float3{0, 0, 0}) return {};
    float d;
    float3 n;
    if (!RayHitOnModel(model, world, origin, direction, d, n)) return {};
    const float w = Dot(-direction, n);
    const float limit = static_cast<float>(kProbeHeight / w);
    // A grazing hit whose normal is square to the ray would push by infinity.
    if (!std::isfinite(limit) || limit < d) return {};
    return n * ((limit - d) * w);
}

}  // namespace fw
