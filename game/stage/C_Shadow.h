#pragma once
// The rig's shadow: a half-transparent square laid flat just above the ground found
// under the rig.

#include <array>

#include "graphics/FwBuffer.h"
#include "graphics/FwEffectShader.h"
#include "math/FwMath.h"

namespace fw {

class FwTexture;

class C_Shadow {
public:
    C_Shadow();
    void SetPosition(float3 position) { shadowWorld = float4x4::Translation(position); }
    // Under whatever blend and depth state is current.
    void Draw();

    const float4x4& ShadowWorld() const { return shadowWorld; }
    const std::array<FwEffectVertex, 4>& Quad() const { return quad; }

private:
    FwBuffer vertexBuffer;
    std::array<FwEffectVertex, 4> quad;
    float4x4 shadowWorld;
    FwTexture* shadowTexture = nullptr;
};

}  // namespace fw
