#pragma once
// A bounding-volume hierarchy over a mesh's triangles, so a ray visits only the triangles
// whose boxes it passes through instead of all of them. The boxes are widened a little, so
// a triangle the exact test would hit is never left out; the caller still runs that test.

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "assets/FwVertex.h"
#include "math/FwMath.h"

namespace fw {

class FwRayIndex {
public:
    // Faces naming a vertex past the positions are left out: no ray can hit them.
    void Build(const std::vector<float3>& positions, const std::vector<FwFace>& faces);
    void Clear();
    bool Empty() const { return m_nodes.empty(); }
    // Levels from the root to the deepest leaf (1 for a single leaf, 0 when empty).
    uint32_t Depth() const { return m_depth; }

    // Calls visit(faceIndex) for every face whose box the ray from o along the unit
    // direction u may pass through, at a distance not beyond what maxT() says (read again
    // as the search goes, so the caller can shorten it as hits come in). Faces come in no
    // particular order.
    template <class Visit, class MaxT>
    void ForEachCandidate(float3 o, float3 u, Visit&& visit, MaxT&& maxT) const;

    // Each inner node halves its faces, so no tree over 2^32 faces is deeper than 32 levels,
    // and a walk that always takes the first child next never holds more than one waiting
    // node per level: the walk's stack cannot fill.
    static constexpr uint32_t kMostLevels = 32;
    static constexpr int kStackSize = kMostLevels + 1;

private:
    struct Node {
        float3 lo, hi;
        uint32_t first = 0;  // leaf: first entry in m_order; inner: the second child
        uint32_t count = 0;  // leaf: its faces; inner: 0 (the first child follows the node)
    };
    uint32_t BuildNode(std::vector<uint32_t>& order, std::vector<float3>& centres,
                       const std::vector<float3>& boxLo, const std::vector<float3>& boxHi,
                       uint32_t first, uint32_t count, uint32_t level);
    static bool Enters(const Node& n, float3 o, float3 inv, float3 u, float limit);

    std::vector<Node> m_nodes;
    std::vector<uint32_t> m_order;
    uint32_t m_depth = 0;
};

inline bool FwRayIndex::Enters(const Node& n, float3 o, float3 inv, float3 u, float limit)
{
    float tMin = 0, tMax = limit;
    const float os[3] = {o.x, o.y, o.z}, is[3] = {inv.x, inv.y, inv.z}, us[3] = {u.x, u.y, u.z};
    const float lo[3] = {n.lo.x, n.lo.y, n.lo.z}, hi[3] = {n.hi.x, n.hi.y, n.hi.z};
    for (int a = 0; a < 3; ++a) {
        if (us[a] == 0) {
            if (os[a] < lo[a] || os[a] > hi[a]) return false;
            continue;
        }
        float t0 = (lo[a] - os[a]) * is[a], t1 = (hi[a] - os[a]) * is[a];
        if (t0 > t1) std::swap(t0, t1);
        if (t0 > tMin) tMin = t0;
        if (t1 < tMax) tMax = t1;
        if (tMin > tMax) return false;
    }
    return true;
}

template <class Visit, class MaxT>
void FwRayIndex::ForEachCandidate(float3 o, float3 u, Visit&& visit, MaxT&& maxT) const
{
    if (m_nodes.empty()) return;
    const float3 inv{u.x != 0 ? 1 / u.x : 0, u.y != 0 ? 1 / u.y : 0, u.z != 0 ? 1 / u.z : 0};
    uint32_t stack[kStackSize];
    int top = 0;
    stack[top++] = 0;
    while (top > 0) {
        const Node& n = m_nodes[stack[--top]];
        // A box entered just past the nearest hit so far may still hold an equal one.
        const float best = maxT();
        const float limit = best < 1e30f ? best * 1.001f + 1e-3f : INFINITY;
        if (!Enters(n, o, inv, u, limit)) continue;
        if (n.count > 0) {
            for (uint32_t i = 0; i < n.count; ++i) visit(m_order[n.first + i]);
        } else {
            stack[top++] = n.first;
            stack[top++] = static_cast<uint32_t>(&n - m_nodes.data()) + 1;
        }
    }
}

}  // namespace fw
