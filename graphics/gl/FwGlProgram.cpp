/*
 * Links a vertex and a pixel shader and wires their named resources to slots. Attribute locations
 * are set before the link and resource slots after it, once the linker has settled which names
 * exist. The texture and sampler pairs collected on the way are offered through TextureUnits.
 */
#include "graphics/gl/FwGlProgram.h"

#include <algorithm>
#include <cstdio>

#include "graphics/gl/FwGlEnums.h"

namespace fw {

FwGlProgram::~FwGlProgram()
{
    if (m_name && m_shared->alive) glDeleteProgram(m_name);
}

bool FwGlProgram::Link(const FwGlShader& vs, const FwGlShader& ps)
{
    m_name = glCreateProgram();
    glAttachShader(m_name, vs.Name());
    glAttachShader(m_name, ps.Name());
    // Locations take effect at link time, and GL ignores names the shader lacks.
    for (int i = 0; i < FwGlSemanticCount(); ++i)
        glBindAttribLocation(m_name, i, FwGlSemanticNameAt(i).c_str());
#if !FW_GL_ES  // ES puts a lone output at location 0 by itself
    glBindFragDataLocation(m_name, 0, "SV_Target");
#endif
    glLinkProgram(m_name);
    GLint ok = GL_FALSE;
    glGetProgramiv(m_name, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(m_name, sizeof log, nullptr, log);
        std::fprintf(stderr, "shader program does not link:\n%s\n", log);
        return false;
    }
    // Needed before ApplyBindings, because glUniform1i writes to the program in use.
    glUseProgram(m_name);
    ApplyBindings(vs.Bindings());
    ApplyBindings(ps.Bindings());
    return true;
}

void FwGlProgram::ApplyBindings(const std::vector<FwGpuBinding>& bindings)
{
    for (const FwGpuBinding& b : bindings) {
        // A binding is tried as a constant block first, then as a texture uniform; a name found as
        // neither is skipped.
        GLuint block = glGetUniformBlockIndex(m_name, b.name.c_str());
        if (block != GL_INVALID_INDEX) {
            if (b.slot < kGpuConstantSlots) glUniformBlockBinding(m_name, block, b.slot);
            continue;
        }
        GLint location = glGetUniformLocation(m_name, b.name.c_str());
        if (location < 0 || b.slot >= kGpuTextureSlots || b.sampler >= kGpuSamplerSlots) continue;
        glUniform1i(location, static_cast<GLint>(b.slot));
        std::pair<GLuint, uint32_t> unit{b.slot, b.sampler};
        // An equal pair used by both stages is listed once.
        if (std::find(m_units.begin(), m_units.end(), unit) == m_units.end())
            m_units.push_back(unit);
    }
}

}  // namespace fw
