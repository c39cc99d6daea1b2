#pragma once
// One drawable triangle mesh: GPU vertex and index buffers drawn subset by subset,
// plus CPU copies of the positions and triangles that ray casts read.

#include <vector>

#include "assets/FwRayIndex.h"
#include "assets/FwVertex.h"
#include "graphics/FwBuffer.h"
#include "graphics/FwDirect3D.h"
#include "math/FwMath.h"

namespace fw {

struct FwBoundingBox {
    float3 center{0, 0, 0};
    float3 extents{1, 1, 1};  // half sizes
};

struct FwBoundingSphere {
    float3 center{0, 0, 0};
    float radius = 1;
};

class FwMesh {
public:
    // Always true: a buffer the device cannot make stays empty and draws nothing,
    // while the CPU copies are still built.
    bool Create(const std::vector<FwVertex>& vertices, const std::vector<FwFace>& faces,
                const std::vector<FwSubset>& subsets);
    // The bounding volumes keep their last values.
    void Release();
    // Inline: the model shader in the graphics library draws meshes without linking assets.
    void SetToDevice() const
    {
        FwGpuContext* context = GetDirect3D()->m_context.get();
        if (!context) return;
        context->SetVertexBuffer(m_vertexBuffer.Buffer(), sizeof(FwVertex), 0);
        context->SetIndexBuffer(m_indexBuffer.Buffer(), FwGpuFormat::R32Uint, 0);
        context->SetPrimitiveTopology(FwGpuTopology::TriangleList);
    }
    // Nothing for an index past the subsets or an empty subset.
    void DrawSubset(size_t i) const
    {
        FwGpuContext* context = GetDirect3D()->m_context.get();
        if (!context || i >= m_subsets.size() || m_subsets[i].faceCount == 0) return;
        context->DrawIndexed(m_subsets[i].faceCount * 3, m_subsets[i].faceStart * 3, 0);
    }

    FwBuffer m_vertexBuffer;
    FwBuffer m_indexBuffer;
    std::vector<FwSubset> m_subsets;
    FwBoundingBox m_boundingBox;
    FwBoundingSphere m_boundingSphere;
    std::vector<float3> m_positions;
    std::vector<FwFace> m_faces;
    FwRayIndex m_rayIndex;  // over m_positions and m_faces, made with them
};

// Ritter's sphere: start from the farthest apart of the extreme points on the three
// axes, then grow just enough for every point left outside.
FwBoundingSphere FwSphereFromPoints(const std::vector<float3>& points);

}  // namespace fw
