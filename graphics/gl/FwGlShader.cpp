/*
 * Compiles one shader stage from a generated preamble followed by the caller's source. The source
 * must carry no #version line of its own, and a vertex shader has to call FwClip for its depth to
 * be remapped.
 */
#include "graphics/gl/FwGlShader.h"

#include <cstdio>
#include <string>

namespace fw {

namespace {

// Starts at 1, so no shader gets 0.
uint64_t g_nextShaderId = 1;

std::string Preamble(FwGpuStage stage, bool clipControl)
{
    // WebGL 2 speaks GLSL ES 3.00, which wants every precision said.
    std::string text = FW_GL_ES ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                                  "precision highp sampler2D;\n"
                                : "#version 330 core\n";
    // The remap is z' = 2z - w: with w = 2, z = 0 becomes -2 and z = 2 stays 2.
    if (stage == FwGpuStage::Vertex) {
        // Without clip control GL clips z to [-w, w]: move [0, w] there.
        text += clipControl ? "#define FW_CLIP_REMAP 0\n" : "#define FW_CLIP_REMAP 1\n";
        text +=
            "vec4 FwClip(vec4 p)\n{\n#if FW_CLIP_REMAP\n    p.z = 2.0 * p.z - p.w;\n#endif\n"
            "    return p;\n}\n";
    }
    // Restarts the count, so line numbers in the compile log match the caller's source.
    return text + "#line 1\n";
}

}  // namespace

FwGlShader::FwGlShader(FwGpuStage stage, std::vector<FwGpuBinding> bindings,
                       std::shared_ptr<FwGlShared> shared)
    : FwGpuShader(stage),
      m_shared(std::move(shared)),
      m_bindings(std::move(bindings)),
      m_id(g_nextShaderId++)
{
}

FwGlShader::~FwGlShader()
{
    if (m_name && m_shared->alive) glDeleteShader(m_name);
}

bool FwGlShader::Compile(const char* source)
{
    if (!source) return false;
    const bool vertex = Stage() == FwGpuStage::Vertex;
    m_name = glCreateShader(vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
    const std::string preamble = Preamble(Stage(), m_shared->clipControl);
    const char* parts[] = {preamble.c_str(), source};
    // Null lengths mean both parts are read up to their terminating zero.
    glShaderSource(m_name, 2, parts, nullptr);
    glCompileShader(m_name);
    GLint ok = GL_FALSE;
    glGetShaderiv(m_name, GL_COMPILE_STATUS, &ok);
    if (ok) return true;
    char log[2048] = {};
    glGetShaderInfoLog(m_name, sizeof log, nullptr, log);
    std::fprintf(stderr, "%s shader does not compile:\n%s\n", vertex ? "vertex" : "pixel", log);
    return false;
}

}  // namespace fw
