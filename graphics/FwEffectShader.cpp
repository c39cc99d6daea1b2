/*
 * Builds and binds the effect program and its per-object block; Create must succeed before
 * SetToDevice has anything to bind.
 */
#include "graphics/FwEffectShader.h"

#include "graphics/EmbeddedShaders.h"
#include "graphics/FwDirect3D.h"

namespace fw {

namespace {

// Offsets follow FwEffectVertex: uv starts after 12 bytes of position, color at 12 + 8 = 20, and
// the vertex ends at 20 + 16 = 36.
const FwGpuInputElement kEffectLayout[] = {
    {"POSITION", 0, FwGpuFormat::Rgb32Float, 0},
    {"TEXCOORD", 0, FwGpuFormat::Rg32Float, 12},
    {"COLOR", 0, FwGpuFormat::Rgba32Float, 20},
};

}  // namespace

bool FwEffectShader::Create()
{
    // SetToDevice fills slot 0 only, so the camera block at slot 7 must be bound elsewhere.
    FwShaderStageSource vertex{shaders::effect_vs, {{"cbPerObject", 0}, {"cbCamera", 7}}};
    FwShaderStageSource pixel{shaders::effect_ps, {{"g_tex", 0, 0}}};
    if (!m_program.Create(vertex, kEffectLayout, 3, pixel)) {
        Release();
        return false;
    }
    m_cbPerObject.Create();
    return true;
}

void FwEffectShader::Release()
{
    m_program.Release();
    m_cbPerObject.Release();
}

void FwEffectShader::SetToDevice()
{
    m_program.SetToDevice();
    if (FwGpuContext* context = GetDirect3D()->m_context.get())
        context->SetConstantBuffer(0, m_cbPerObject.Buffer());
}

}  // namespace fw
