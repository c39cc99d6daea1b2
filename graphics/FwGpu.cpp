#include "graphics/FwGpu.h"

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

namespace {

struct DepthFamily {
    FwGpuFormat typeless, depth, shader;
};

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
        if (textureFormat != f.typeless) continue;
        if (kind == FwGpuViewKind::DepthStencil) return viewFormat == f.depth;
        if (kind == FwGpuViewKind::ShaderResource) return viewFormat == f.shader;
        return false;
    }
    if (kind == FwGpuViewKind::DepthStencil)
        return IsDepthViewFormat(textureFormat) && viewFormat == textureFormat;
    return !IsDepthViewFormat(textureFormat) && viewFormat == textureFormat;
}

}  // namespace fw
