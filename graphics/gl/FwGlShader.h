#pragma once
// One compiled GLSL stage with the binding table it was created with.

#include <memory>

#include "graphics/gl/FwGlShared.h"

namespace fw {

class FwGlShader : public FwGpuShader {
public:
    FwGlShader(FwGpuStage stage, std::vector<FwGpuBinding> bindings,
               std::shared_ptr<FwGlShared> shared);
    ~FwGlShader() override;
    FwGlShader(const FwGlShader&) = delete;
    FwGlShader& operator=(const FwGlShader&) = delete;

    // Adds the #version line (and FwClip for vertex shaders); prints the log on failure.
    bool Compile(const char* source);
    GLuint Name() const { return m_name; }
    // Never reused, unlike addresses: the context keys its linked programs by it.
    uint64_t Id() const { return m_id; }
    const std::vector<FwGpuBinding>& Bindings() const { return m_bindings; }

private:
    std::shared_ptr<FwGlShared> m_shared;
    std::vector<FwGpuBinding> m_bindings;
    GLuint m_name = 0;
    uint64_t m_id = 0;
};

}  // namespace fw
