#pragma once
// The records a mesh is built from: the 36-byte vertex and the 12-byte triangle
// exactly as the GPU reads them, and a material range of triangles.

#include <cstdint>

#include "math/FwMath.h"

namespace fw {

struct FwVertex {
    float3 position;
    float2 uv;
    float3 normal;
    uint8_t color[4] = {255, 255, 255, 255};  // R, G, B, A
};
static_assert(sizeof(FwVertex) == 36);

struct FwFace {
    uint32_t index[3] = {0, 0, 0};
};
static_assert(sizeof(FwFace) == 12);

struct FwSubset {
    int32_t materialIndex = -1;  // -1: draw with whatever material is bound
    uint32_t faceStart = 0;
    uint32_t faceCount = 0;
};

}  // namespace fw
