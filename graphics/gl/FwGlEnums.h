#pragma once
// Translations from the GPU layer's descriptions to GL values.

#include "graphics/FwGpu.h"
#include "graphics/gl/FwGlApi.h"

namespace fw {

struct FwGlTextureFormat {
    GLenum internalFormat = 0;
    GLenum format = 0;
    GLenum type = 0;
    GLenum attachment = 0;  // where a target view of it attaches to a framebuffer
};

// Typeless formats resolve by bind flags: a depth-stencil texture gets the depth format.
bool FwGlTextureFormatOf(FwGpuFormat format, uint32_t bindFlags, FwGlTextureFormat& out);

struct FwGlVertexFormat {
    GLint components = 0;
    GLenum type = 0;
    GLboolean normalized = GL_FALSE;
};
bool FwGlVertexFormatOf(FwGpuFormat format, FwGlVertexFormat& out);

// Attribute location of a vertex input named after its semantic; -1 if unknown.
GLint FwGlSemanticLocation(const std::string& semantic, uint32_t index);
// The name a vertex shader gives that input (TEXCOORD, TEXCOORD1, ...).
std::string FwGlSemanticName(const std::string& semantic, uint32_t index);
// Every known input, for binding locations before a link.
int FwGlSemanticCount();
std::string FwGlSemanticNameAt(int location);

GLenum FwGlBlend(FwGpuBlend blend);
GLenum FwGlBlendOp(FwGpuBlendOp op);
GLenum FwGlComparison(FwGpuComparison comparison);
GLenum FwGlAddress(FwGpuAddress address);
GLenum FwGlTopology(FwGpuTopology topology);

}  // namespace fw
