/*
 * Holds the rules the GPU backends share, so that a description is accepted or refused alike
 * whichever one runs, and picks the backend's factory. The checks are pure functions that report
 * failure through false, null, 0 or -1. Texture checks build on each other: the description first,
 * then the initial data, which relies on a known format and a final mip count, and later the
 * views, which are matched against the finished texture's bind flags and format.
 */
#include "graphics/FwGpu.h"

#include <algorithm>
#include <iterator>

#include "graphics/gl/FwGlFactory.h"
#include "graphics/null/FwNullFactory.h"
#include "platform/FwWindow.h"

namespace fw {

uint32_t FwGpuFormatBytes(FwGpuFormat format)
{
    switch (format) {
        case FwGpuFormat::Rgba8Unorm:
        case FwGpuFormat::R32Float:
        case FwGpuFormat::R32Uint:
        case FwGpuFormat::R32Typeless:
        case FwGpuFormat::D32Float:
        case FwGpuFormat::R24G8Typeless:
        case FwGpuFormat::D24UnormS8Uint:
        case FwGpuFormat::R24UnormX8Typeless:
            return 4;
        case FwGpuFormat::Rgba16Unorm:
        case FwGpuFormat::Rg32Float:
            return 8;
        case FwGpuFormat::Rgba32Float:
            return 16;
        case FwGpuFormat::Rgb32Float:
            return 12;
        case FwGpuFormat::R8Unorm:
            return 1;
        case FwGpuFormat::R16Uint:
        case FwGpuFormat::R16Typeless:
        case FwGpuFormat::D16Unorm:
        case FwGpuFormat::R16Unorm:
            return 2;
        case FwGpuFormat::Unknown:
            break;
    }
    return 0;
}

bool FwGpuIsVertexFormat(FwGpuFormat format)
{
    switch (format) {
        case FwGpuFormat::Rgba32Float:
        case FwGpuFormat::Rgb32Float:
        case FwGpuFormat::Rg32Float:
        case FwGpuFormat::R32Float:
        case FwGpuFormat::Rgba8Unorm:
            return true;
        default:
            return false;
    }
}

bool FwGpuBufferDescValid(const FwGpuBufferDesc& desc, bool hasInitialData)
{
    if (desc.byteWidth == 0) return false;
    if (desc.usage == FwGpuUsage::Immutable && !hasInitialData) return false;
    // Staging has to return here, since the rule below demands the very flags it must not have.
    if (desc.usage == FwGpuUsage::Staging) return desc.bindFlags == 0;
    return desc.bindFlags != 0;
}

namespace {

bool IsDepthTextureFormat(FwGpuFormat f)
{
    return f == FwGpuFormat::R32Typeless || f == FwGpuFormat::D32Float ||
           f == FwGpuFormat::R24G8Typeless || f == FwGpuFormat::D24UnormS8Uint ||
           f == FwGpuFormat::R16Typeless || f == FwGpuFormat::D16Unorm;
}

bool IsColourTextureFormat(FwGpuFormat f)
{
    return f == FwGpuFormat::Rgba8Unorm || f == FwGpuFormat::Rgba16Unorm ||
           f == FwGpuFormat::Rgba32Float || f == FwGpuFormat::R32Float ||
           f == FwGpuFormat::R32Typeless || f == FwGpuFormat::R8Unorm ||
           f == FwGpuFormat::R16Unorm || f == FwGpuFormat::R16Typeless;
}

}  // namespace

bool FwGpuTextureDescValid(const FwGpuTextureDesc& desc, bool hasInitialData, uint32_t maxSize)
{
    if (desc.width == 0 || desc.height == 0 || desc.width > maxSize || desc.height > maxSize)
        return false;
    if (desc.arraySize != 1 || desc.sampleCount != 1 || desc.cpuAccessFlags != 0) return false;
    if (desc.miscFlags & kGpuMiscTextureCube) return false;
    // The bind flag, not the format, picks the list. R32Typeless and R16Typeless are on both, so
    // they pass with or without the depth flag, while D32Float without it is refused.
    const bool depth = desc.bindFlags & kGpuBindDepthStencil;
    if (depth ? !IsDepthTextureFormat(desc.format) : !IsColourTextureFormat(desc.format))
        return false;
    // Dynamic and Staging fall through to the last line and are refused there.
    if (desc.usage == FwGpuUsage::Immutable) return hasInitialData;
    return desc.usage == FwGpuUsage::Default;
}

uint32_t FwGpuFullMipCount(uint32_t width, uint32_t height)
{
    // Halves the longer side, rounding down, until it reaches 1: 300x200 goes 300, 150, 75, 37,
    // 18, 9, 4, 2, 1, which is 9 levels.
    uint32_t levels = 1;
    for (uint32_t size = std::max(width, height); size > 1; size >>= 1) ++levels;
    return levels;
}

// Depth textures start undefined whatever they are given, so only colour pitches matter.
bool FwGpuInitialDataValid(const FwGpuTextureDesc& desc, const FwGpuSubresourceData* data)
{
    if (!data || (desc.bindFlags & kGpuBindDepthStencil)) return true;
    // This is 0 for Unknown and is divided by below, so the format must have passed
    // FwGpuTextureDescValid first.
    const uint32_t bpp = FwGpuFormatBytes(desc.format);
    for (uint32_t level = 0; level < desc.mipLevels; ++level) {
        // The array needs an entry for each of desc.mipLevels levels, even those whose data is
        // null.
        const FwGpuSubresourceData& d = data[level];
        // The shift reaches 0 on narrow textures, hence the floor of 1. A 5 texel wide Rgba8Unorm
        // texture has 2 texels at level 1, so its pitch must be at least 8; 10 is refused as no
        // multiple of 4.
        const uint32_t width = std::max(1u, desc.width >> level);
        if (d.data && d.rowPitch != 0 && (d.rowPitch % bpp != 0 || d.rowPitch < width * bpp))
            return false;
    }
    return true;
}

int FwGpuSemanticSlot(const std::string& semantic, uint32_t index)
{
    // Name and index must both match: TEXCOORD 1 gives 5, TEXCOORD 2 gives -1.
    for (size_t i = 0; i < std::size(kGpuSemantics); ++i)
        if (semantic == kGpuSemantics[i].name && index == kGpuSemantics[i].index)
            return static_cast<int>(i);
    return -1;
}

std::shared_ptr<FwGpuInputLayout> FwGpuMakeInputLayout(const FwGpuInputElement* elements,
                                                       size_t count, const FwGpuShader& vs)
{
    // Null elements are fine when count is 0; the layout is then empty.
    if (vs.Stage() != FwGpuStage::Vertex || (count > 0 && !elements)) return nullptr;
    std::vector<FwGpuInputLayout::Element> list;
    for (size_t i = 0; i < count; ++i) {
        const FwGpuInputElement& e = elements[i];
        // The null test has to come first, because FwGpuSemanticSlot builds a std::string from the
        // name. One bad element rejects the whole layout.
        if (!e.semantic || FwGpuSemanticSlot(e.semantic, e.semanticIndex) < 0 ||
            !FwGpuIsVertexFormat(e.format))
            return nullptr;
        list.push_back({e.semantic, e.semanticIndex, e.format, e.offset});
    }
    return std::make_shared<FwGpuInputLayout>(std::move(list));
}

bool FwGpuBackBufferDesc(const FwGpuSwapChainDesc& desc, FwGpuTextureDesc& out)
{
    // On refusal out is left untouched. The size is not checked here.
    if (desc.format != FwGpuFormat::Rgba8Unorm || !(desc.bufferUsage & kGpuBindRenderTarget))
        return false;
    out = FwGpuTextureDesc{};
    out.width = desc.width;
    out.height = desc.height;
    out.mipLevels = 1;
    out.arraySize = 1;
    out.format = desc.format;
    out.sampleCount = 1;
    // Usage bits other than these two are dropped without failing.
    out.bindFlags = desc.bufferUsage & (kGpuBindRenderTarget | kGpuBindShaderResource);
    return true;
}

std::unique_ptr<FwGpuFactory> FwCreateGpuFactory(FwWindow& window, FwGpuBackend backend)
{
    // Comes before the window test, so a closed window does not stop the null backend.
    if (backend == FwGpuBackend::Null) return std::make_unique<FwNullFactory>();
    if (!window.IsOpen()) return nullptr;
    return std::make_unique<FwGlFactory>(window);
}

namespace {

struct DepthFamily {
    FwGpuFormat typeless, depth, shader;
};

// Each row ties a typeless texture format to the one format a depth view may use and the one a
// shader view may use.
constexpr DepthFamily kDepthFamilies[] = {
    {FwGpuFormat::R32Typeless, FwGpuFormat::D32Float, FwGpuFormat::R32Float},
    {FwGpuFormat::R24G8Typeless, FwGpuFormat::D24UnormS8Uint, FwGpuFormat::R24UnormX8Typeless},
    {FwGpuFormat::R16Typeless, FwGpuFormat::D16Unorm, FwGpuFormat::R16Unorm},
};

bool IsDepthViewFormat(FwGpuFormat f)
{
    return f == FwGpuFormat::D32Float || f == FwGpuFormat::D24UnormS8Uint ||
           f == FwGpuFormat::D16Unorm;
}

}  // namespace

bool FwGpuViewFormatFits(FwGpuFormat textureFormat, FwGpuFormat viewFormat, FwGpuViewKind kind)
{
    if (viewFormat == FwGpuFormat::Unknown) return false;
    for (const DepthFamily& f : kDepthFamilies) {
        // Once a row matches, it alone decides. R32Typeless takes D32Float as a depth view and
        // R32Float as a shader view, but not the other way round, and no render target view at
        // all.
        if (textureFormat != f.typeless) continue;
        if (kind == FwGpuViewKind::DepthStencil) return viewFormat == f.depth;
        if (kind == FwGpuViewKind::ShaderResource) return viewFormat == f.shader;
        return false;
    }
    // A texture created in a sized depth format, such as D32Float, can be viewed only as depth and
    // only in that same format; shader and target views of it fail below.
    if (kind == FwGpuViewKind::DepthStencil)
        return IsDepthViewFormat(textureFormat) && viewFormat == textureFormat;
    return !IsDepthViewFormat(textureFormat) && viewFormat == textureFormat;
}

bool FwGpuViewFits(const FwGpuTextureRef& texture, const FwGpuViewDesc& desc, FwGpuViewKind kind)
{
    // Indexed by the value of FwGpuViewKind, so the entries must stay in the order of its
    // enumerators.
    static constexpr uint32_t kBindOf[] = {kGpuBindShaderResource, kGpuBindRenderTarget,
                                           kGpuBindDepthStencil};
    if (!texture || !(texture->Desc().bindFlags & kBindOf[static_cast<int>(kind)])) return false;
    if (desc.dimension != FwGpuViewDimension::Texture2D) return false;
    return FwGpuViewFormatFits(texture->Desc().format, desc.format, kind);
}

}  // namespace fw
