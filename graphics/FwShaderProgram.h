#pragma once
// A vertex shader, its input layout and a pixel shader, created and bound together.

#include <vector>

#include "graphics/FwGpu.h"

namespace fw {

struct FwShaderStageSource {
    const char* glsl = nullptr;
    std::vector<FwGpuBinding> bindings;
};

class FwShaderProgram {
public:
    // All three or nothing: a failure releases what was made.
    bool Create(const FwShaderStageSource& vertex, const FwGpuInputElement* layout,
                size_t layoutCount, const FwShaderStageSource& pixel);
    void Release();
    // Binds the shaders and the layout (null ones when empty, so draws produce nothing).
    void SetToDevice() const;
    bool Empty() const { return !m_vertexShader; }

private:
    FwGpuShaderRef m_vertexShader;
    FwGpuInputLayoutRef m_inputLayout;
    FwGpuShaderRef m_pixelShader;
};

}  // namespace fw
