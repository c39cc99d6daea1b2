/*
 * Maps the GPU layer's enums to GL constants with plain switches that keep no state. Format
 * lookups return false for a format they don't support, and callers must then ignore the output.
 * The enum lookups end in a fallback value, so they yield a valid GL constant even for a number
 * outside the enum. The semantic functions tie vertex inputs to attribute locations through the
 * kGpuSemantics table, which program linking uses to bind names.
 */
#include "graphics/gl/FwGlEnums.h"

#include <iterator>

namespace fw {

namespace {

// A typeless format and its depth twin give the same result, so a texture created typeless can
// serve as a depth target. On false, out is left untouched.
bool DepthFormatOf(FwGpuFormat format, FwGlTextureFormat& out)
{
    switch (format) {
        case FwGpuFormat::R32Typeless:
        case FwGpuFormat::D32Float:
            out = {GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT, GL_DEPTH_ATTACHMENT};
            return true;
        case FwGpuFormat::R24G8Typeless:
        case FwGpuFormat::D24UnormS8Uint:
            // Depth and stencil share one 32-bit word, 24 bits and 8 bits, hence the combined
            // attachment point.
            out = {GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8,
                   GL_DEPTH_STENCIL_ATTACHMENT};
            return true;
        case FwGpuFormat::R16Typeless:
        case FwGpuFormat::D16Unorm:
            out = {GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT,
                   GL_DEPTH_ATTACHMENT};
            return true;
        default:
            return false;
    }
}

// Under ES the 16-bit normalised cases drop out, so R16Typeless fails here although DepthFormatOf
// still accepts it.
bool ColourFormatOf(FwGpuFormat format, FwGlTextureFormat& out)
{
    const GLenum c0 = GL_COLOR_ATTACHMENT0;
    switch (format) {
        case FwGpuFormat::Rgba8Unorm:
            out = {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, c0};
            return true;
#if !FW_GL_ES  // ES has no 16-bit normalised textures
        case FwGpuFormat::Rgba16Unorm:
            out = {GL_RGBA16, GL_RGBA, GL_UNSIGNED_SHORT, c0};
            return true;
#endif
        case FwGpuFormat::Rgba32Float:
            out = {GL_RGBA32F, GL_RGBA, GL_FLOAT, c0};
            return true;
        case FwGpuFormat::R32Float:
        // Without the depth-stencil flag the typeless format becomes a one-channel float; sampling
        // it gives green and blue 0 and alpha 1.
        case FwGpuFormat::R32Typeless:
            out = {GL_R32F, GL_RED, GL_FLOAT, c0};
            return true;
        case FwGpuFormat::R8Unorm:
            out = {GL_R8, GL_RED, GL_UNSIGNED_BYTE, c0};
            return true;
#if !FW_GL_ES
        case FwGpuFormat::R16Unorm:
        case FwGpuFormat::R16Typeless:
            out = {GL_R16, GL_RED, GL_UNSIGNED_SHORT, c0};
            return true;
#endif
        default:
            return false;
    }
}

}  // namespace

// The bind flags choose the table: R32Typeless with the depth-stencil flag becomes
// GL_DEPTH_COMPONENT32F, without it GL_R32F. D32Float without the flag is refused, as is
// Rgba8Unorm with it.
bool FwGlTextureFormatOf(FwGpuFormat format, uint32_t bindFlags, FwGlTextureFormat& out)
{
    // Other flags don't matter, so a depth texture that shaders also read still gets its depth
    // format.
    if (bindFlags & kGpuBindDepthStencil) return DepthFormatOf(format, out);
    return ColourFormatOf(format, out);
}

// Covers fewer formats than textures do; anything else returns false.
bool FwGlVertexFormatOf(FwGpuFormat format, FwGlVertexFormat& out)
{
    switch (format) {
        case FwGpuFormat::Rgba32Float:
            out = {4, GL_FLOAT, GL_FALSE};
            return true;
        case FwGpuFormat::Rgb32Float:
            out = {3, GL_FLOAT, GL_FALSE};
            return true;
        case FwGpuFormat::Rg32Float:
            out = {2, GL_FLOAT, GL_FALSE};
            return true;
        case FwGpuFormat::R32Float:
            out = {1, GL_FLOAT, GL_FALSE};
            return true;
        case FwGpuFormat::Rgba8Unorm:
            // Normalised: the bytes reach the shader as 0 to 1, so 255 reads as 1.0 and 51 as 0.2.
            out = {4, GL_UNSIGNED_BYTE, GL_TRUE};
            return true;
        default:
            return false;
    }
}

// The slot is used directly as the attribute location, so its numbering must agree with the order
// of kGpuSemantics, by which FwGlProgram::Link binds the names.
GLint FwGlSemanticLocation(const std::string& semantic, uint32_t index)
{
    return FwGpuSemanticSlot(semantic, index);
}

// Index 0 adds no digit: TEXCOORD with 2 gives TEXCOORD2, but with 0 plain TEXCOORD. A shader
// input spelt TEXCOORD0 would not match.
std::string FwGlSemanticName(const std::string& semantic, uint32_t index)
{
    return index == 0 ? semantic : semantic + std::to_string(index);
}

int FwGlSemanticCount() { return static_cast<int>(std::size(kGpuSemantics)); }

// The location must lie from 0 to FwGlSemanticCount() - 1; it indexes the table unchecked.
std::string FwGlSemanticNameAt(int location)
{
    return FwGlSemanticName(kGpuSemantics[location].name, kGpuSemantics[location].index);
}

GLenum FwGlBlend(FwGpuBlend blend)
{
    switch (blend) {
        case FwGpuBlend::Zero:
            return GL_ZERO;
        case FwGpuBlend::One:
            return GL_ONE;
        case FwGpuBlend::SrcColor:
            return GL_SRC_COLOR;
        case FwGpuBlend::InvSrcColor:
            return GL_ONE_MINUS_SRC_COLOR;
        case FwGpuBlend::SrcAlpha:
            return GL_SRC_ALPHA;
        case FwGpuBlend::InvSrcAlpha:
            return GL_ONE_MINUS_SRC_ALPHA;
        case FwGpuBlend::DestAlpha:
            return GL_DST_ALPHA;
        case FwGpuBlend::InvDestAlpha:
            return GL_ONE_MINUS_DST_ALPHA;
        case FwGpuBlend::DestColor:
            return GL_DST_COLOR;
        case FwGpuBlend::InvDestColor:
            return GL_ONE_MINUS_DST_COLOR;
        case FwGpuBlend::BlendFactor:
            // Reads the constant set with glBlendColor, not a shader output.
            return GL_CONSTANT_COLOR;
        case FwGpuBlend::InvBlendFactor:
            return GL_ONE_MINUS_CONSTANT_COLOR;
    }
    return GL_ONE;
}

// Subtract is source minus destination and RevSubtract the reverse: with terms 0.75 and 0.25 they
// give 0.5 and -0.5. Min and Max ignore the blend factors.
GLenum FwGlBlendOp(FwGpuBlendOp op)
{
    switch (op) {
        case FwGpuBlendOp::Add:
            return GL_FUNC_ADD;
        case FwGpuBlendOp::Subtract:
            return GL_FUNC_SUBTRACT;
        case FwGpuBlendOp::RevSubtract:
            return GL_FUNC_REVERSE_SUBTRACT;
        case FwGpuBlendOp::Min:
            return GL_MIN;
        case FwGpuBlendOp::Max:
            return GL_MAX;
    }
    return GL_FUNC_ADD;
}

// The incoming value stands on the left: Less passes when it is smaller than the stored one.
GLenum FwGlComparison(FwGpuComparison comparison)
{
    switch (comparison) {
        case FwGpuComparison::Never:
            return GL_NEVER;
        case FwGpuComparison::Less:
            return GL_LESS;
        case FwGpuComparison::Equal:
            return GL_EQUAL;
        case FwGpuComparison::LessEqual:
            return GL_LEQUAL;
        case FwGpuComparison::Greater:
            return GL_GREATER;
        case FwGpuComparison::NotEqual:
            return GL_NOTEQUAL;
        case FwGpuComparison::GreaterEqual:
            return GL_GEQUAL;
        case FwGpuComparison::Always:
            return GL_ALWAYS;
    }
    return GL_ALWAYS;
}

// Applied to each axis by FwGlSampler::Configure. At coordinate 1.25, Wrap samples at 0.25, Mirror
// at 0.75 and Clamp at the edge texel.
GLenum FwGlAddress(FwGpuAddress address)
{
    switch (address) {
        case FwGpuAddress::Wrap:
            return GL_REPEAT;
        case FwGpuAddress::Mirror:
            return GL_MIRRORED_REPEAT;
        case FwGpuAddress::Clamp:
            return GL_CLAMP_TO_EDGE;
        case FwGpuAddress::Border:
#if FW_GL_ES  // no border colour in ES 3.0: the edge is the nearest look-alike
            return GL_CLAMP_TO_EDGE;
#else
            return GL_CLAMP_TO_BORDER;
#endif
    }
    return GL_CLAMP_TO_EDGE;
}

// Lists take separate vertices and strips share them: 6 vertices make 2 triangles as a list but 4
// as a strip.
GLenum FwGlTopology(FwGpuTopology topology)
{
    switch (topology) {
        case FwGpuTopology::PointList:
            return GL_POINTS;
        case FwGpuTopology::LineList:
            return GL_LINES;
        case FwGpuTopology::LineStrip:
            return GL_LINE_STRIP;
        case FwGpuTopology::TriangleList:
            return GL_TRIANGLES;
        case FwGpuTopology::TriangleStrip:
            return GL_TRIANGLE_STRIP;
    }
    return GL_TRIANGLES;
}

}  // namespace fw
