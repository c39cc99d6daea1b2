#pragma once
// Stretches a picture drawn at a lower resolution over the whole bound target, filtered,
// with nothing blended or tested: the world's picture before the 2D layer goes over it.

#include "graphics/FwShaderProgram.h"
#include "graphics/FwTexture.h"

namespace fw {

class FwStretchShader {
public:
    bool Create();
    void Release();
    // Leaves the context's states, sampler 0 and texture 0 as it found them.
    void Draw(const FwTexture& picture);

private:
    FwShaderProgram m_program;
    FwGpuBlendStateRef m_noBlend;
    FwGpuDepthStencilStateRef m_noDepth;
    FwGpuRasterizerStateRef m_raster;
    FwGpuSamplerStateRef m_linear;
};

}  // namespace fw
