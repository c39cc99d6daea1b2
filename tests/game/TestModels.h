#pragma once
// Models made in code for collision tests: only the CPU copies are read, so no GPU is needed.

#include <array>
#include <memory>
#include <vector>

#include "assets/FwModel.h"

namespace fw::test {

using Triangle = std::array<float3, 3>;

// A model whose nodes each hold the given triangles (no GPU needed: only the
// CPU copies are read).
inline FwModel MakeModel(const std::vector<std::vector<Triangle>>& nodes,
                         const std::vector<float4x4>& transforms = {})
{
    FwModel model;
    for (size_t i = 0; i < nodes.size(); ++i) {
        FwModelNode node;
        node.index = static_cast<int32_t>(i);
        if (i < transforms.size()) node.transform = transforms[i];
        std::vector<FwVertex> vertices;
        std::vector<FwFace> faces;
        for (const Triangle& t : nodes[i]) {
            FwFace f;
            for (int c = 0; c < 3; ++c) {
                f.index[c] = static_cast<uint32_t>(vertices.size());
                FwVertex v;
                v.position = t[c];
                vertices.push_back(v);
            }
            faces.push_back(f);
        }
        node.mesh = std::make_shared<FwMesh>();
        node.mesh->Create(vertices, faces, {});
        model.m_nodes.push_back(node);
    }
    return model;
}

// A square of side 20 in the plane y = h, its normal up.
inline std::vector<Triangle> Floor(float h)
{
    return {{float3{-10, h, -10}, float3{-10, h, 10}, float3{10, h, -10}},
            {float3{10, h, -10}, float3{-10, h, 10}, float3{10, h, 10}}};
}

// A square of side 20 in the plane z = d, its normal towards -z (facing a probe at the origin).
inline std::vector<Triangle> Wall(float d)
{
    return {{float3{-10, -10, d}, float3{-10, 10, d}, float3{10, -10, d}},
            {float3{10, -10, d}, float3{-10, 10, d}, float3{10, 10, d}}};
}

}  // namespace fw::test
