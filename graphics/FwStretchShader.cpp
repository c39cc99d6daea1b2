/*
 * Draws one picture over the full target with a four-vertex strip whose corners are already in
 * clip space. Create prepares the program and the fixed states once; Draw saves what is bound,
 * swaps in its own, draws, and restores the saved set. The vertex type is borrowed from the sprite
 * shader, so the layout here has to follow it.
 */
#include "graphics/FwStretchShader.h"

#include "graphics/EmbeddedShaders.h"
#include "graphics/FwDirect3D.h"
#include "graphics/FwSpriteShader.h"

namespace fw {

namespace {

const FwGpuInputElement kLayout[] = {
    {"POSITION", 0, FwGpuFormat::Rgb32Float, 0},
    {"TEXCOORD", 0, FwGpuFormat::Rg32Float, 12},
};

}  // namespace

bool FwStretchShader::Create()
{
    Release();
    FwDirect3D* d3d = GetDirect3D();
    FwGpuDevice* device = d3d->m_device.get();
    // The vertex stage gets no bindings: the quad needs neither a transform nor a projection.
    if (!device || !m_program.Create({shaders::stretch_vs, {}}, kLayout, 2,
                                     {shaders::stretch_ps, {{"g_world", 0, 0}}}))
        return false;
    FwGpuBlendDesc blend;
    blend.blendEnable = false;
    m_noBlend = device->CreateBlendState(blend);
    m_noDepth = d3d->CreateDepthStencilState(false, false);
    m_raster = d3d->CreateRasterizerState(FwGpuCull::None, FwGpuFill::Solid, true, false);
    // Clamped, because with wrapping the filter would mix in texels from the opposite edge along
    // the border.
    m_linear = d3d->CreateSamplerState(SamplerFilter::Linear, 0, SamplerAddress::Clamp, false);
    return true;
}

void FwStretchShader::Release()
{
    m_program.Release();
    m_noBlend.reset();
    m_noDepth.reset();
    m_raster.reset();
    m_linear.reset();
}

void FwStretchShader::Draw(const FwTexture& picture)
{
    FwGpuContext* context = GetDirect3D()->m_context.get();
    // Without a program, the target and the states are left untouched.
    if (!context || m_program.Empty()) return;
    // Local references hold the caller's states until they are set again at the end.
    const FwGpuBlendStateRef blend = context->GetBlendState();
    FwGpuDepthStencilStateRef depth;
    uint32_t stencilRef = 0;
    context->GetDepthStencilState(depth, stencilRef);
    const FwGpuRasterizerStateRef raster = context->GetRasterizerState();
    const FwGpuSamplerStateRef sampler = context->GetSampler(0);
    const FwGpuSrvRef texture = context->GetShaderResource(0);

    context->SetBlendState(m_noBlend, nullptr, 0xffffffffu);
    context->SetDepthStencilState(m_noDepth, 0);
    context->SetRasterizerState(m_raster);
    context->SetSampler(0, m_linear);
    context->SetShaderResource(0, picture.m_srv);
    // The program is not among the things restored below, so a later draw has to bind its own.
    m_program.SetToDevice();
    // A target's first row is its bottom one when it is read as a texture.
    const FwSpriteVertex quad[4] = {
        {{-1, -1, 0}, {0, 0}},
        {{-1, 1, 0}, {0, 1}},
        {{1, -1, 0}, {1, 0}},
        {{1, 1, 0}, {1, 1}},
    };
    GetDirect3D()->DrawVertices(FwGpuTopology::TriangleStrip, 4, quad, sizeof(FwSpriteVertex));

    context->SetShaderResource(0, texture);
    context->SetSampler(0, sampler);
    context->SetRasterizerState(raster);
    context->SetDepthStencilState(depth, stencilRef);
    context->SetBlendState(blend, nullptr, 0xffffffffu);
}

}  // namespace fw
