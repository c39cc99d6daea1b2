#include "assets/FwRayIndex.h"

#include <algorithm>

namespace fw {

namespace {

constexpr uint32_t kLeafFaces = 4;

float3 Min(float3 a, float3 b)
{
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}

float3 Max(float3 a, float3 b)
{
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

float Axis(float3 v, int a) { return a == 0 ? v.x : (a == 1 ? v.y : v.z); }

}  // namespace

void FwRayIndex::Clear()
{
    m_nodes.clear();
    m_order.clear();
    m_depth = 0;
}

void FwRayIndex::Build(const std::vector<float3>& positions, const std::vector<FwFace>& faces)
{
    Clear();
    std::vector<float3> boxLo, boxHi, centres;
    const size_t n = positions.size();
    float3 lo{INFINITY, INFINITY, INFINITY}, hi{-INFINITY, -INFINITY, -INFINITY};
    for (uint32_t i = 0; i < faces.size(); ++i) {
        const FwFace& f = faces[i];
        if (f.index[0] >= n || f.index[1] >= n || f.index[2] >= n) continue;
        const float3 a = positions[f.index[0]], b = positions[f.index[1]],
                     c = positions[f.index[2]];
        const float3 l = Min(a, Min(b, c)), h = Max(a, Max(b, c));
        lo = Min(lo, l);
        hi = Max(hi, h);
        boxLo.push_back(l);
        boxHi.push_back(h);
        centres.push_back((l + h) * 0.5f);
        m_order.push_back(i);
    }
    if (m_order.empty()) return;
    // Widen every box by a small part of the whole mesh's size, so that rounding in the box
    // test never drops a triangle the exact test would hit.
    const float3 size = hi - lo;
    const float pad = std::max({size.x, size.y, size.z, 1.0f}) * 1e-4f;
    for (size_t i = 0; i < boxLo.size(); ++i) {
        boxLo[i] = boxLo[i] - float3{pad, pad, pad};
        boxHi[i] = boxHi[i] + float3{pad, pad, pad};
    }
    // Boxes and centres follow their faces as the order is sorted: index them by position.
    std::vector<uint32_t> slots(m_order.size());
    for (uint32_t i = 0; i < slots.size(); ++i) slots[i] = i;
    m_nodes.reserve(2 * slots.size() / kLeafFaces + 1);
    BuildNode(slots, centres, boxLo, boxHi, 0, static_cast<uint32_t>(slots.size()), 1);
    for (uint32_t& entry : slots) entry = m_order[entry];
    m_order = std::move(slots);
}

uint32_t FwRayIndex::BuildNode(std::vector<uint32_t>& order, std::vector<float3>& centres,
                               const std::vector<float3>& boxLo, const std::vector<float3>& boxHi,
                               uint32_t first, uint32_t count, uint32_t level)
{
    m_depth = std::max(m_depth, level);
    const uint32_t index = static_cast<uint32_t>(m_nodes.size());
    m_nodes.push_back({});
    float3 lo{INFINITY, INFINITY, INFINITY}, hi{-INFINITY, -INFINITY, -INFINITY};
    float3 cLo = lo, cHi = hi;
    for (uint32_t i = first; i < first + count; ++i) {
        lo = Min(lo, boxLo[order[i]]);
        hi = Max(hi, boxHi[order[i]]);
        cLo = Min(cLo, centres[order[i]]);
        cHi = Max(cHi, centres[order[i]]);
    }
    m_nodes[index].lo = lo;
    m_nodes[index].hi = hi;
    if (count <= kLeafFaces) {
        m_nodes[index].first = first;
        m_nodes[index].count = count;
        return index;
    }
    // Halve at the median along the centres' longest side: the depth stays near log2.
    const float3 extent = cHi - cLo;
    const int axis =
        extent.x >= extent.y && extent.x >= extent.z ? 0 : (extent.y >= extent.z ? 1 : 2);
    // Halving by count, not by space, is what bounds the depth (kMostLevels).
    const uint32_t half = count / 2;
    std::nth_element(
        order.begin() + first, order.begin() + first + half, order.begin() + first + count,
        [&](uint32_t a, uint32_t b) { return Axis(centres[a], axis) < Axis(centres[b], axis); });
    BuildNode(order, centres, boxLo, boxHi, first, half, level + 1);
    const uint32_t second =
        BuildNode(order, centres, boxLo, boxHi, first + half, count - half, level + 1);
    m_nodes[index].first = second;
    m_nodes[index].count = 0;
    return index;
}

}  // namespace fw
