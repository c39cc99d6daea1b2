/*
 * Builds a program's parts in order of dependency and binds them as a set. Create releases the old
 * program first, so a failed rebuild leaves the object empty instead of keeping the previous one.
 */
#include "graphics/FwShaderProgram.h"

#include "graphics/FwDirect3D.h"

namespace fw {

bool FwShaderProgram::Create(const FwShaderStageSource& vertex, const FwGpuInputElement* layout,
                             size_t layoutCount, const FwShaderStageSource& pixel)
{
    Release();
    FwGpuDevice* device = GetDirect3D()->m_device.get();
    if (!device) return false;
    m_vertexShader = device->CreateVertexShader(vertex.glsl, vertex.bindings);
    // The layout is made against the vertex shader. Each step needs the one before it, so the
    // single test of m_pixelShader below catches a failure in any of the three.
    if (m_vertexShader)
        m_inputLayout = device->CreateInputLayout(layout, layoutCount, *m_vertexShader);
    if (m_inputLayout) m_pixelShader = device->CreatePixelShader(pixel.glsl, pixel.bindings);
    if (!m_pixelShader) {
        Release();
        return false;
    }
    return true;
}

void FwShaderProgram::Release()
{
    m_vertexShader.reset();
    m_inputLayout.reset();
    m_pixelShader.reset();
}

void FwShaderProgram::SetToDevice() const
{
    FwGpuContext* context = GetDirect3D()->m_context.get();
    if (!context) return;
    context->SetVertexShader(m_vertexShader);
    context->SetInputLayout(m_inputLayout);
    context->SetPixelShader(m_pixelShader);
}

}  // namespace fw
