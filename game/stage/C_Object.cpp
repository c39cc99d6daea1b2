/*
 * Switches the GPU between ordinary model drawing and additive glow. The constructor creates the
 * states once, Begin binds the glowing set, and End binds the ordinary one. End sets fixed states
 * rather than what was bound before Begin, so brackets cannot be nested.
 */
#include "game/stage/C_Object.h"

#include "graphics/FwDirect3D.h"
#include "graphics/FwShaderManager.h"

namespace fw {

namespace {

void SetBlend(const FwGpuBlendStateRef& state)
{
    static const float kZero[4] = {0, 0, 0, 0};
    FwDirect3D* d3d = GetDirect3D();
    // Without a context the call does nothing.
    if (d3d->m_context) d3d->m_context->SetBlendState(state, kZero, 0xFFFFFFFFu);
}

void SetDepth(const FwGpuDepthStencilStateRef& state)
{
    FwDirect3D* d3d = GetDirect3D();
    if (d3d->m_context) d3d->m_context->SetDepthStencilState(state, 0);
}

}  // namespace

C_GlowBracket::C_GlowBracket()
{
    FwDirect3D* d3d = GetDirect3D();
    addBlend = d3d->CreateBlendState(BlendMode::Add);
    alphaBlend = d3d->CreateBlendState(BlendMode::Alpha);
    depthNoWrite = d3d->CreateDepthStencilState(true, false);
    depthWrite = d3d->CreateDepthStencilState(true, true);
}

void C_GlowBracket::Begin() const
{
    GetShaderManager()->m_modelShader.SetLightEnable(0);
    SetDepth(depthNoWrite);
    SetBlend(addBlend);
}

void C_GlowBracket::End(bool resetUVOffset) const
{
    FwModelShader& shader = GetShaderManager()->m_modelShader;
    SetBlend(alphaBlend);
    SetDepth(depthWrite);
    shader.SetLightEnable(1);
    // The offset stays in the shared shader and would shift the textures of models drawn later.
    if (resetUVOffset) shader.SetUVOffset({0, 0});
}

}  // namespace fw
