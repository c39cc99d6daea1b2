#include "graphics/FwSpriteShader.h"

#include "graphics/EmbeddedShaders.h"
#include "graphics/FwDirect3D.h"

namespace fw {

namespace {

const FwGpuInputElement kSpriteLayout[] = {
    {"POSITION", 0, FwGpuFormat::Rgb32Float, 0},
    {"TEXCOORD", 0, FwGpuFormat::Rg32Float, 12},
};

FwGpuContext* Context() { return GetDirect3D()->m_context.get(); }

}  // namespace

bool FwSpriteShader::Create()
{
    Release();
    FwShaderStageSource vertex{shaders::sprite_vs, {{"cbSprite", 0}, {"cbProjection", 1}}};
    FwShaderStageSource pixel{shaders::sprite_ps, {{"g_inputTex", 0, 0}}};
    if (!m_program.Create(vertex, kSpriteLayout, 2, pixel)) {
        Release();
        return false;
    }
    m_cbSprite.Create();
    m_cbProjection.Create();
    FwDirect3D* d3d = GetDirect3D();
    m_pointSampler = d3d->CreateSamplerState(SamplerFilter::Point, 0, SamplerAddress::Wrap, false);
    m_linearSampler =
        d3d->CreateSamplerState(SamplerFilter::Linear, 0, SamplerAddress::Wrap, false);
    m_depthOff = d3d->CreateDepthStencilState(false, false);
    m_rasterizer = d3d->CreateRasterizerState(FwGpuCull::None, FwGpuFill::Solid, true, false);
    return true;
}

void FwSpriteShader::Release()
{
    m_program.Release();
    m_cbSprite.Release();
    m_cbProjection.Release();
    m_depthOff.reset();
    m_rasterizer.reset();
    m_pointSampler.reset();
    m_linearSampler.reset();
    DropSavedStates();
    m_begun = false;
}

void FwSpriteShader::Begin(bool linear, bool depthOff)
{
    if (m_begun) return;
    m_begun = true;
    FwGpuContext* context = Context();
    if (!context) return;
    SetProjectionFromViewport(*context);
    SaveStates(*context);
    if (depthOff) context->SetDepthStencilState(m_depthOff, 0);
    context->SetSampler(0, linear ? m_linearSampler : m_pointSampler);
    context->SetRasterizerState(m_rasterizer);
    m_program.SetToDevice();
    context->SetConstantBuffer(0, m_cbSprite.Buffer());
    context->SetConstantBuffer(1, m_cbProjection.Buffer());
}

void FwSpriteShader::SetProjectionFromViewport(FwGpuContext& context)
{
    const FwGpuViewport viewport = context.GetViewport();
    m_projection = float4x4::Rows({2.0f / viewport.width, 0, 0, 0},
                                  {0, 2.0f / viewport.height, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1});
    m_cbProjection.Edit().g_mProj = m_projection;
    m_cbProjection.Write();
}

void FwSpriteShader::SaveStates(FwGpuContext& context)
{
    context.GetDepthStencilState(m_savedDepth, m_savedStencilRef);
    m_savedRasterizer = context.GetRasterizerState();
    m_savedSampler = context.GetSampler(0);
}

void FwSpriteShader::DropSavedStates()
{
    m_savedDepth.reset();
    m_savedStencilRef = 0;
    m_savedRasterizer.reset();
    m_savedSampler.reset();
}

void FwSpriteShader::DrawTexture(const FwTexture* texture, int x, int y, int width, int height,
                                 const std::optional<SpriteRect>& rect,
                                 const std::optional<float4>& colour, float2 pivot)
{
    FwGpuContext* context = Context();
    if (!texture || !context) return;
    const bool wasBegun = m_begun;
    if (!wasBegun) Begin(false, true);
    context->SetShaderResource(0, texture->m_srv);
    if (colour) m_cbSprite.Edit().g_color = *colour;
    m_cbSprite.Write();

    float uLeft = 0, uRight = 1, vTop = 0, vBottom = 1;
    if (rect) {
        const float tw = static_cast<float>(texture->Width());
        const float th = static_cast<float>(texture->Height());
        uLeft = static_cast<float>(rect->x) / tw;
        uRight = static_cast<float>(rect->x + rect->width) / tw;
        vTop = static_cast<float>(rect->y) / th;
        vBottom = static_cast<float>(rect->y + rect->height) / th;
    }
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const float left = fx - w * pivot.x, right = fx + w - w * pivot.x;
    const float bottom = fy - h * pivot.y, top = fy + h - h * pivot.y;
    const FwSpriteVertex quad[4] = {
        {{left, bottom, 0}, {uLeft, vBottom}},
        {{left, top, 0}, {uLeft, vTop}},
        {{right, bottom, 0}, {uRight, vBottom}},
        {{right, top, 0}, {uRight, vTop}},
    };
    GetDirect3D()->DrawVertices(FwGpuTopology::TriangleStrip, 4, quad, sizeof(FwSpriteVertex));
    context->SetShaderResource(0, nullptr);
    if (!wasBegun) End();
}

void FwSpriteShader::End()
{
    if (!m_begun) return;
    m_begun = false;
    if (FwGpuContext* context = Context()) {
        context->SetDepthStencilState(m_savedDepth, m_savedStencilRef);
        context->SetRasterizerState(m_savedRasterizer);
        context->SetSampler(0, m_savedSampler);
    }
    DropSavedStates();
}

}  // namespace fw
