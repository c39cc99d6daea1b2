/*
 * Turns vertex, face and subset lists into GPU buffers and the CPU data that ray casts read.
 * Create empties the mesh, uploads the vertices, derives positions and bounds from them, then
 * uploads the faces. The ray index comes last because it is built from both the stored positions
 * and the stored faces.
 */
#include "assets/FwMesh.h"

#include <algorithm>

namespace fw {

namespace {

// Needs at least one point, since the first one seeds both corners.
FwBoundingBox BoxFromPoints(const std::vector<float3>& points)
{
    float3 lo = points[0], hi = points[0];
    for (float3 p : points) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    return {(hi + lo) * 0.5f, (hi - lo) * 0.5f};
}

}  // namespace

FwBoundingSphere FwSphereFromPoints(const std::vector<float3>& points)
{
    float3 lo[3], hi[3];  // the points with the least and greatest x, y and z
    for (int a = 0; a < 3; ++a) lo[a] = hi[a] = points[0];
    auto axis = [](float3 p, int a) { return a == 0 ? p.x : (a == 1 ? p.y : p.z); };
    for (float3 p : points)
        for (int a = 0; a < 3; ++a) {
            if (axis(p, a) < axis(lo[a], a)) lo[a] = p;
            if (axis(p, a) > axis(hi[a], a)) hi[a] = p;
        }
    int widest = 0;
    float dist[3];
    for (int a = 0; a < 3; ++a) dist[a] = Length(hi[a] - lo[a]);
    // Ties go to the later axis: three equal spans choose z.
    if (dist[0] > dist[1])
        widest = dist[0] > dist[2] ? 0 : 2;
    else
        widest = dist[1] > dist[2] ? 1 : 2;
    FwBoundingSphere s{hi[widest] + (lo[widest] - hi[widest]) * 0.5f, dist[widest] * 0.5f};
    for (float3 p : points) {
        float3 delta = p - s.center;
        float d = Length(delta);
        if (d > s.radius) {
            // The new sphere reaches from the old one's far side to p. With centre 0, radius 1 and
            // p at x = 3, the radius becomes 2 and the centre moves by 3 * (1 - 2/3) = 1, covering
            // -1 to 3. Here d is above a radius that is never negative, so the division is by a
            // nonzero number.
            s.radius = (s.radius + d) * 0.5f;
            s.center += delta * (1.0f - s.radius / d);
        }
    }
    return s;
}

bool FwMesh::Create(const std::vector<FwVertex>& vertices, const std::vector<FwFace>& faces,
                    const std::vector<FwSubset>& subsets)
{
    // Positions are appended below and empty inputs skip their blocks, so without this a second
    // Create would mix in old data.
    Release();
    m_subsets = subsets;
    if (!vertices.empty()) {
        m_vertexBuffer.Create(kGpuBindVertexBuffer,
                              static_cast<uint32_t>(vertices.size() * sizeof(FwVertex)),
                              FwGpuUsage::Default, vertices.data());
        m_positions.reserve(vertices.size());
        for (const FwVertex& v : vertices) m_positions.push_back(v.position);
        m_boundingBox = BoxFromPoints(m_positions);
        m_boundingSphere = FwSphereFromPoints(m_positions);
    }
    if (!faces.empty()) {
        m_indexBuffer.Create(kGpuBindIndexBuffer,
                             static_cast<uint32_t>(faces.size() * sizeof(FwFace)),
                             FwGpuUsage::Default, faces.data());
        m_faces = faces;
    }
    m_rayIndex.Build(m_positions, m_faces);
    return true;
}

void FwMesh::Release()
{
    m_vertexBuffer.Release();
    m_indexBuffer.Release();
    m_subsets.clear();
    m_positions.clear();
    m_faces.clear();
    m_rayIndex.Clear();
}

}  // namespace fw
