#include "graphics/FwFrustum.h"

#include <algorithm>
#include <cmath>

#include "assets/FwMesh.h"

namespace fw {

namespace {

float4 Column(const float4x4& m, int c) { return {m[0][c], m[1][c], m[2][c], m[3][c]}; }

float4 Plane(float4 a, float4 b, float sign)
{
    const float4 p{a.x + sign * b.x, a.y + sign * b.y, a.z + sign * b.z, a.w + sign * b.w};
    const float length = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    if (!(length > 0)) return {0, 0, 0, 0};
    return {p.x / length, p.y / length, p.z / length, p.w / length};
}

}  // namespace

FwFrustumSides::FwFrustumSides(const float4x4& view, const float4x4& projection)
{
    // Clip x and y lie within -w and w: a point is in when w + x, w - x, w + y and w - y are
    // all at least 0, each a dot product with a sum of the matrix's columns.
    const float4x4 m = view * projection;
    const float4 w = Column(m, 3), x = Column(m, 0), y = Column(m, 1);
    m_planes = {Plane(w, x, 1), Plane(w, x, -1), Plane(w, y, 1), Plane(w, y, -1)};
}

bool FwFrustumSides::MayShow(const FwBoundingSphere& sphere, const float4x4& world) const
{
    const float3 c = TransformPoint(sphere.center, world);
    float scale = 0;
    for (int r = 0; r < 3; ++r)
        scale = std::max(scale, world[r][0] * world[r][0] + world[r][1] * world[r][1] +
                                    world[r][2] * world[r][2]);
    // A little more than the sphere, for the rounding of the vertices' own transform.
    const float radius = sphere.radius * std::sqrt(scale) * 1.001f + 1e-3f;
    for (const float4& p : m_planes)
        if (p.x * c.x + p.y * c.y + p.z * c.z + p.w < -radius) return false;
    return true;
}

}  // namespace fw
