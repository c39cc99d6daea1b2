#pragma once
// A vertex and a pixel shader linked together, with their binding tables applied.

#include <memory>
#include <utility>
#include <vector>

#include "graphics/gl/FwGlShader.h"

namespace fw {

class FwGlProgram {
public:
    explicit FwGlProgram(std::shared_ptr<FwGlShared> shared) : m_shared(std::move(shared)) {}
    ~FwGlProgram();
    FwGlProgram(const FwGlProgram&) = delete;
    FwGlProgram& operator=(const FwGlProgram&) = delete;

    // Leaves the program in use. False (and a log on stderr) when it does not link.
    bool Link(const FwGlShader& vs, const FwGlShader& ps);
    GLuint Name() const { return m_name; }
    // (texture unit, sampler slot) of every texture the program samples.
    const std::vector<std::pair<GLuint, uint32_t>>& TextureUnits() const { return m_units; }

private:
    void ApplyBindings(const std::vector<FwGpuBinding>& bindings);

    std::shared_ptr<FwGlShared> m_shared;
    GLuint m_name = 0;
    std::vector<std::pair<GLuint, uint32_t>> m_units;
};

}  // namespace fw
