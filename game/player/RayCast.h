#pragma once
// Collision by casting rays against the triangles of a model, and the yaw
// operations that turn objects towards a direction. Distances are in multiples
// of the direction's length: the hit point is origin + distance * direction.

#include "math/FwMath.h"

namespace fw {

class FwModel;

// Index: only the triangles a mesh's ray index says the ray may meet. Walk: every triangle,
// the plain search the index must always agree with (kept for tests and benchmarks).
enum class RaySearch { Index, Walk };

// The nearest triangle hit (both faces count, nothing behind the origin).
// False, and distance untouched, when nothing is hit.
bool RayDistanceToModel(const FwModel& model, const float4x4& world, float3 origin,
                        float3 direction, float& distance, RaySearch search = RaySearch::Index);
// The same, plus the unit world-space normal of the triangle hit, in the
// triangle's own winding (a back face gives a normal pointing away).
bool RayHitOnModel(const FwModel& model, const float4x4& world, float3 origin, float3 direction,
                   float& distance, float3& normal, RaySearch search = RaySearch::Index);

// atan2(x, z) in degrees; (0, 0) gives 90.
float YawOfDirection(float x, float z);
// Turns m about its own up axis towards targetYaw by at most maxStep degrees and
// returns the part of the turn still missing.
float TurnTowardsYaw(float4x4& m, float targetYaw, float maxStep);

}  // namespace fw
