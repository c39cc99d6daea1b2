#include "game/player/RayCast.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "assets/FwModel.h"
#include "math/FwTrig.h"

namespace fw {

namespace {

struct NearestHit {
    float distance = FLT_MAX;
    float3 v0, v1, v2;  // the triangle, in its node's space
    float4x4 nodeToWorld;
};

// Both faces of the triangle; t is the distance along the unit direction u.
// Each test leaves as soon as the ray is known to miss.
bool RayTriangle(float3 o, float3 u, float3 v0, float3 v1, float3 v2, float& t)
{
    constexpr float kEpsilon = 1e-20f;
    const float3 e1 = v1 - v0, e2 = v2 - v0;
    const float3 p = Cross(u, e2);
    const float det = Dot(e1, p);
    const float3 s = o - v0;
    const float a = Dot(s, p);
    float hit;
    if (det >= kEpsilon) {
        if (a < 0 || a > det) return false;
        const float3 q = Cross(s, e1);
        const float b = Dot(u, q);
        if (b < 0 || a + b > det) return false;
        hit = Dot(e2, q);
        if (hit < 0) return false;
    } else if (det <= -kEpsilon) {
        if (a > 0 || a < det) return false;
        const float3 q = Cross(s, e1);
        const float b = Dot(u, q);
        if (b > 0 || a + b < det) return false;
        hit = Dot(e2, q);
        if (hit > 0) return false;
    } else {
        return false;  // parallel to the plane
    }
    t = hit / det;
    return true;
}

// Of equal distances the first triangle met (node order, then face order) wins.
void HitMesh(const FwMesh& mesh, const float4x4& m, float3 origin, float3 direction,
             RaySearch search, NearestHit& best)
{
    float4x4 inverse;
    if (!Inverse(m, inverse)) return;  // a node scaled to nothing cannot be hit
    const float3 o = TransformPoint(origin, inverse);
    const float3 d = TransformNormal(direction, inverse);
    const float length = Length(d);
    const float3 u = Normalize(d);
    const std::vector<float3>& pos = mesh.m_positions;
    // The index hands faces over in its own order, so the nearest is kept with its face
    // number and equal distances go to the lower one, as a walk in face order would.
    float nearestT = INFINITY, nearest = FLT_MAX;
    uint32_t nearestFace = UINT32_MAX;
    auto visit = [&](uint32_t i) {
        const FwFace& f = mesh.m_faces[i];
        float t;
        if (!RayTriangle(o, u, pos[f.index[0]], pos[f.index[1]], pos[f.index[2]], t)) return;
        const float candidate = t / length;
        if (candidate < nearest || (candidate == nearest && i < nearestFace)) {
            nearest = candidate;
            nearestFace = i;
            nearestT = t;
        }
    };
    if (search == RaySearch::Index) {
        mesh.m_rayIndex.ForEachCandidate(o, u, visit, [&] { return nearestT; });
    } else {
        const size_t n = pos.size();
        for (uint32_t i = 0; i < mesh.m_faces.size(); ++i) {
            const FwFace& f = mesh.m_faces[i];
            if (f.index[0] < n && f.index[1] < n && f.index[2] < n) visit(i);
        }
    }
    if (nearestFace == UINT32_MAX || !(nearest < best.distance)) return;
    const FwFace& f = mesh.m_faces[nearestFace];
    best = {nearest, pos[f.index[0]], pos[f.index[1]], pos[f.index[2]], m};
}

bool FindNearestHit(const FwModel& model, const float4x4& world, float3 origin, float3 direction,
                    RaySearch search, NearestHit& best)
{
    for (const FwModelNode& node : model.m_nodes)
        if (node.mesh) HitMesh(*node.mesh, node.transform * world, origin, direction, search, best);
    return best.distance != FLT_MAX;
}

}  // namespace

bool RayDistanceToModel(const FwModel& model, const float4x4& world, float3 origin,
                        float3 direction, float& distance, RaySearch search)
{
    NearestHit best;
    if (!FindNearestHit(model, world, origin, direction, search, best)) return false;
    distance = best.distance;
    return true;
}

bool RayHitOnModel(const FwModel& model, const float4x4& world, float3 origin, float3 direction,
                   float& distance, float3& normal, RaySearch search)
{
    NearestHit best;
    if (!FindNearestHit(model, world, origin, direction, search, best)) return false;
    distance = best.distance;
    // Through the node's matrix itself, not its inverse transpose.
    const float3 n = Cross(best.v0 - best.v2, best.v1 - best.v2);
    const float4x4& m = best.nodeToWorld;
    normal = Normalize(float3{m[0][0], m[0][1], m[0][2]} * n.x +
                       float3{m[1][0], m[1][1], m[1][2]} * n.y +
                       float3{m[2][0], m[2][1], m[2][2]} * n.z);
    return true;
}

float YawOfDirection(float x, float z)
{
    const float3 d = Normalize(float3{x, 0, z});
    const float yaw = FwAcos(std::clamp(d.z, -1.0f, 1.0f)) * kRadToDeg;
    return d.x < 0 ? -yaw : yaw;
}

float TurnTowardsYaw(float4x4& m, float targetYaw, float maxStep)
{
    float diff = targetYaw - YawOfDirection(m[2][0], m[2][2]);
    if (!std::isfinite(diff)) return 0;  // the wrapping below would never end
    while (diff > 180) diff -= 360;
    while (diff < -180) diff += 360;
    float step = diff, remaining = 0;
    if (diff > maxStep) {
        step = maxStep;
        remaining = diff - maxStep;
    } else if (diff < -maxStep) {
        step = -maxStep;
        remaining = diff + maxStep;
    }
    m = float4x4::RotationY(step * kDegToRad) * m;
    return remaining;
}

}  // namespace fw
