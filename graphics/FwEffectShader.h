#pragma once
// Unlit, vertex-coloured triangles in world space with the shared camera: the shadow and
// the wind streaks. Pixels at or below the alpha-test threshold are dropped.
// Use: SetToDevice; SetWorldMatrix; WriteObject; bind a vertex buffer of FwEffectVertex
// (stride 36), a topology and the texture at slot 0; draw.

#include "graphics/FwConstantBlock.h"
#include "graphics/FwShaderProgram.h"
#include "math/FwMath.h"

namespace fw {

struct FwEffectVertex {
    float3 position;
    float2 uv;
    float4 color;
};
static_assert(sizeof(FwEffectVertex) == 36);

struct CbPerObject {
    float4x4 g_mW;
    float2 g_UVOffset;
    float2 g_UVTiling{1, 1};
    float g_AlphaTestThreshold = 0;
    float filler[3] = {0, 0, 0};
};
static_assert(sizeof(CbPerObject) == 96);
static_assert(offsetof(CbPerObject, g_UVOffset) == 64);
static_assert(offsetof(CbPerObject, g_UVTiling) == 72);
static_assert(offsetof(CbPerObject, g_AlphaTestThreshold) == 80);

class FwEffectShader {
public:
    FwEffectShader() = default;
    FwEffectShader(const FwEffectShader&) = delete;
    FwEffectShader& operator=(const FwEffectShader&) = delete;

    bool Create();
    void Release();
    // Binds the program and cbPerObject at slot 0.
    void SetToDevice();
    void SetWorldMatrix(const float4x4& world) { m_cbPerObject.Edit().g_mW = world; }
    void WriteObject() { m_cbPerObject.Write(); }

    const FwConstantBlock<CbPerObject>& ObjectBlock() const { return m_cbPerObject; }

private:
    FwShaderProgram m_program;
    FwConstantBlock<CbPerObject> m_cbPerObject;
};

}  // namespace fw
