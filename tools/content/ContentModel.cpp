/*
 * Builds triangle lists in memory: a model collects named materials and nodes, a node keeps one
 * primitive per material, and a mesh builder appends vertices and indices to one such primitive.
 * Flat faces are transformed first, then take their normal and, with a world scale set, their
 * texture coordinates from the transformed corners. With a part log present, each triangle also
 * records the part it belongs to, so the log has to be set on the node before its primitives are
 * made.
 */
#include "tools/content/ContentModel.h"

#include <cmath>

namespace tools {

using fw::float2;
using fw::float3;

// The node's log is copied only when a primitive is created; one found by the search keeps the log
// it started with.
ContentPrimitive& ContentNode::Primitive(int material)
{
    for (auto& p : primitives)
        if (p.material == material) return p;
    primitives.push_back({});
    primitives.back().material = material;
    primitives.back().partLog = partLog;
    return primitives.back();
}

size_t ContentNode::TriangleCount() const
{
    size_t n = 0;
    for (const auto& p : primitives) n += p.indices.size() / 3;
    return n;
}

// Matches by name alone: a second material with the same name but other settings is dropped and
// the first one's index returned.
int ContentModel::AddMaterial(const ContentMaterial& material)
{
    for (size_t i = 0; i < m_materials.size(); ++i)
        if (m_materials[i].name == material.name) return static_cast<int>(i);
    m_materials.push_back(material);
    return static_cast<int>(m_materials.size() - 1);
}

ContentNode& ContentModel::AddNode(const std::string& name)
{
    m_nodes.push_back({});
    m_nodes.back().name = name;
    return m_nodes.back();
}

uint32_t MeshBuilder::Vertex(float3 p, float3 n, float2 uv)
{
    return RawVertex(fw::TransformPoint(p, m_transform), fw::TransformNormal(n, m_transform), uv);
}

uint32_t MeshBuilder::RawVertex(float3 p, float3 n, float2 uv)
{
    ContentVertex v;
    v.position = p;
    v.normal = fw::Normalize(n);
    v.uv = uv;
    v.color = m_color;
    m_primitive->vertices.push_back(v);
    return static_cast<uint32_t>(m_primitive->vertices.size() - 1);
}

// Drops the axis the face looks along most; ties go to the floor case. With 4 units per tile, a
// floor point at x 6, z 2 gets (1.5, 0.5).
float2 MeshBuilder::WorldUv(float3 p, float3 n) const
{
    float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    float s = 1.0f / m_worldUv;
    if (ay >= ax && ay >= az) return {p.x * s, p.z * s};
    if (ax >= az) return {p.z * s, -p.y * s};
    return {p.x * s, -p.y * s};
}

MeshBuilder::Part::Part(MeshBuilder& b, const char* shape) : m_builder(b)
{
    if (b.m_partDepth++ == 0) b.m_part = b.OpenPart(shape);
}

MeshBuilder::Part::~Part()
{
    // Loose triangles added after this open a new "mesh" part instead of joining the closed one.
    if (--m_builder.m_partDepth == 0) m_builder.m_part = kNoPart;
}

uint32_t MeshBuilder::OpenPart(const char* shape)
{
    PartLog* log = m_primitive->partLog;
    if (!log) return kNoPart;
    log->parts.push_back({shape, log->line, log->piece});
    return static_cast<uint32_t>(log->parts.size() - 1);
}

void MeshBuilder::Triangle(uint32_t a, uint32_t b, uint32_t c)
{
    m_primitive->indices.insert(m_primitive->indices.end(), {a, b, c});
    if (!m_primitive->partLog) return;
    if (m_part == kNoPart) m_part = OpenPart("mesh");
    m_primitive->parts.push_back(m_part);
}

void MeshBuilder::FlatTriangle(float3 a, float3 b, float3 c, float2 ua, float2 ub, float2 uc)
{
    a = fw::TransformPoint(a, m_transform);
    b = fw::TransformPoint(b, m_transform);
    c = fw::TransformPoint(c, m_transform);
    float3 n = fw::Cross(b - a, c - a);
    if (fw::Length(n) < 1e-9f) return;  // degenerate: nothing to see or hit
    if (m_worldUv > 0) {
        ua = WorldUv(a, n);
        ub = WorldUv(b, n);
        uc = WorldUv(c, n);
    }
    // C++ leaves the order of these three calls open, so the vertices may be stored in any order;
    // the indices still name the right corners.
    Triangle(RawVertex(a, n, ua), RawVertex(b, n, ub), RawVertex(c, n, uc));
}

void MeshBuilder::FlatQuad(float3 a, float3 b, float3 c, float3 d, float2 ua, float2 ub, float2 uc,
                           float2 ud)
{
    a = fw::TransformPoint(a, m_transform);
    b = fw::TransformPoint(b, m_transform);
    c = fw::TransformPoint(c, m_transform);
    d = fw::TransformPoint(d, m_transform);
    float3 n = fw::Cross(b - a, c - a);
    // The first three corners may coincide or lie on one line, so the other half then supplies the
    // normal. The quad is dropped only when neither half has an area.
    if (fw::Length(n) < 1e-9f) n = fw::Cross(c - a, d - a);
    if (fw::Length(n) < 1e-9f) return;
    if (m_worldUv > 0) {
        ua = WorldUv(a, n);
        ub = WorldUv(b, n);
        uc = WorldUv(c, n);
        ud = WorldUv(d, n);
    }
    uint32_t ia = RawVertex(a, n, ua), ib = RawVertex(b, n, ub), ic = RawVertex(c, n, uc),
             id = RawVertex(d, n, ud);
    Triangle(ia, ib, ic);
    Triangle(ia, ic, id);
}

}  // namespace tools
