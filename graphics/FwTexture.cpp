/*
 * Creates GPU textures from files, descriptions or existing textures, together with the views
 * their bind flags call for. Load, CreateFromDesc and CreateFromTexture each release the old
 * contents first and end in TakeViews, which fills the views, the description and the visible box,
 * or leaves no views behind. Depth textures use typeless formats, so the same memory can be
 * written through a depth view and read through a shader view.
 */
#include "graphics/FwTexture.h"

#include <vector>

#include "graphics/FwDirect3D.h"
#include "graphics/FwImage.h"

namespace fw {

namespace {

// Pairs with DepthViewFormat: both must know a typeless format before a texture can be depth
// target and shader input at once. R32Typeless, for example, is read as R32Float and written as
// D32Float. Other formats give Unknown.
FwGpuFormat ShaderFormatOfDepth(FwGpuFormat format)
{
    switch (format) {
        case FwGpuFormat::R32Typeless:
            return FwGpuFormat::R32Float;
        case FwGpuFormat::R24G8Typeless:
            return FwGpuFormat::R24UnormX8Typeless;
        case FwGpuFormat::R16Typeless:
            return FwGpuFormat::R16Unorm;
        default:
            return FwGpuFormat::Unknown;
    }
}

FwGpuFormat DepthViewFormat(FwGpuFormat format)
{
    switch (format) {
        case FwGpuFormat::R32Typeless:
            return FwGpuFormat::D32Float;
        case FwGpuFormat::R24G8Typeless:
            return FwGpuFormat::D24UnormS8Uint;
        case FwGpuFormat::R16Typeless:
            return FwGpuFormat::D16Unorm;
        default:
            return FwGpuFormat::Unknown;
    }
}

FwGpuViewDesc TargetViewDesc(const FwGpuTextureDesc& d, FwGpuFormat format)
{
    FwGpuViewDesc v;
    v.format = format;
    v.dimension =
        d.arraySize == 1 ? FwGpuViewDimension::Texture2D : FwGpuViewDimension::Texture2DArray;
    v.arraySize = d.arraySize;
    return v;
}

FwGpuViewDesc ShaderViewDesc(const FwGpuTextureDesc& d)
{
    FwGpuViewDesc v;
    // A depth texture cannot be read in its typeless format, so the readable counterpart is used;
    // other textures keep their own.
    v.format = (d.bindFlags & kGpuBindDepthStencil) ? ShaderFormatOfDepth(d.format) : d.format;
    v.mipLevels = d.mipLevels;
    if (d.arraySize == 1) {
        v.dimension = FwGpuViewDimension::Texture2D;
        // A count of zero in the description stands for the full chain, so the view asks for all
        // mips.
        if (d.mipLevels == 0) v.mipLevels = kGpuAllMips;
    } else {
        // A cube is stored as an array of faces; only the misc flag tells it from a plain array.
        v.dimension = (d.miscFlags & kGpuMiscTextureCube) ? FwGpuViewDimension::TextureCube
                                                          : FwGpuViewDimension::Texture2DArray;
        v.arraySize = d.arraySize;
    }
    return v;
}

uint32_t FullMipCount(uint32_t width, uint32_t height)
{
    uint32_t levels = 1;
    // Halves the larger side until it reaches 1: 256 by 100 gives 9 levels (256, 128, 64 and so on
    // down to 1), and 1 by 1 gives one.
    for (uint32_t size = width > height ? width : height; size > 1; size >>= 1) ++levels;
    return levels;
}

void GenerateMips(const FwGpuTextureRef& texture)
{
    FwDirect3D* d3d = GetDirect3D();
    FwGpuViewDesc v = ShaderViewDesc(texture->Desc());
    // The view is needed only for this call; if it cannot be made, the lower levels are not
    // generated and the texture is still returned.
    if (FwGpuSrvRef view = d3d->m_device->CreateShaderResourceView(texture, v))
        d3d->m_context->GenerateMips(view);
}

}  // namespace

// Makes a view only where the caller passed a pointer and the texture has the matching bind flag;
// other outputs are not touched. On failure, views made earlier in the call stay in their outputs,
// and TakeViews clears them.
bool CreateViews(const FwGpuTextureRef& texture, FwGpuSrvRef* srv, FwGpuRtvRef* rtv,
                 FwGpuDsvRef* dsv)
{
    FwGpuDevice* device = GetDirect3D()->m_device.get();
    if (!texture || !device) return false;
    const FwGpuTextureDesc& d = texture->Desc();
    if (rtv && (d.bindFlags & kGpuBindRenderTarget)) {
        *rtv = device->CreateRenderTargetView(texture, TargetViewDesc(d, d.format));
        if (!*rtv) return false;
    }
    if (srv && (d.bindFlags & kGpuBindShaderResource)) {
        *srv = device->CreateShaderResourceView(texture, ShaderViewDesc(d));
        if (!*srv) return false;
    }
    if (dsv && (d.bindFlags & kGpuBindDepthStencil)) {
        *dsv =
            device->CreateDepthStencilView(texture, TargetViewDesc(d, DepthViewFormat(d.format)));
        if (!*dsv) return false;
    }
    return true;
}

FwGpuTextureRef CreateTextureFromFile(const std::string& path, uint32_t bindFlags,
                                      bool generateMips, FwGpuUsage usage, uint32_t cpuAccess,
                                      uint32_t misc, FwImageBox* visible)
{
    FwGpuDevice* device = GetDirect3D()->m_device.get();
    std::vector<uint8_t> bytes;
    FwImage image;
    // Evaluated left to right: the file is read only if there is a device, and decoded only if the
    // read succeeded.
    if (!device || !FwReadImageFile(path, bytes) || !FwDecodeImage(bytes, image)) return nullptr;
    FwGpuTextureDesc desc;
    desc.width = image.width;
    desc.height = image.height;
    desc.mipLevels = generateMips ? FullMipCount(image.width, image.height) : 1;
    desc.arraySize = 1;
    desc.format = image.format;
    desc.sampleCount = 1;
    desc.usage = usage;
    desc.bindFlags = bindFlags;
    desc.cpuAccessFlags = cpuAccess;
    desc.miscFlags = misc;
    // One entry per level, but only level 0 gets pixels; GenerateMips derives the others. A 64 by
    // 64 image with mips has 7 entries and one filled.
    std::vector<FwGpuSubresourceData> levels(desc.mipLevels);
    levels[0].data = image.pixels.data();
    // Rows are taken as tightly packed: 100 pixels of 4 bytes make a pitch of 400.
    levels[0].rowPitch = image.width * FwGpuFormatBytes(image.format);
    FwGpuTextureRef texture = device->CreateTexture2D(desc, levels.data());
    if (texture && desc.mipLevels > 1) GenerateMips(texture);
    // Measured here because the decoded pixels are gone once the function returns.
    if (texture && visible) *visible = FwVisibleBox(image);
    return texture;
}

void FwTexture::Release()
{
    m_srv.reset();
    m_rtv.reset();
    m_dsv.reset();
    m_filepath.clear();
}

bool FwTexture::TakeViews(const FwGpuTextureRef& texture)
{
    // The members must be empty on entry, since CreateViews leaves those without a bind flag
    // alone; the callers release first for this reason.
    if (!CreateViews(texture, &m_srv, &m_rtv, &m_dsv)) {
        Release();
        return false;
    }
    m_desc = texture->Desc();
    // The contents are not inspected here, so the whole area counts as visible and sprite drawing
    // trims nothing inside it.
    m_visible = {0, 0, m_desc.width, m_desc.height};
    return true;
}

bool FwTexture::Load(const std::string& path, bool renderTarget, bool depthStencil,
                     bool generateMips)
{
    Release();
    if (path.empty()) return false;
    uint32_t bindFlags = kGpuBindShaderResource;
    if (renderTarget) bindFlags |= kGpuBindRenderTarget;
    if (depthStencil) bindFlags |= kGpuBindDepthStencil;
    FwImageBox visible;
    FwGpuTextureRef texture =
        CreateTextureFromFile(path, bindFlags, generateMips, FwGpuUsage::Default, 0, 0, &visible);
    if (!texture || !TakeViews(texture)) {
        Release();
        return false;
    }
    m_filepath = path;
    // Has to follow TakeViews, which resets the box to the full texture.
    m_visible = visible;
    return true;
}

bool FwTexture::CreateFromDesc(const FwGpuTextureDesc& desc,
                               const FwGpuSubresourceData* initialData)
{
    Release();
    FwGpuDevice* device = GetDirect3D()->m_device.get();
    FwGpuTextureRef texture = device ? device->CreateTexture2D(desc, initialData) : nullptr;
    // On failure the previous contents are already gone, so the object ends up without views.
    return texture && TakeViews(texture);
}

bool FwTexture::Create(uint32_t width, uint32_t height, FwGpuFormat format, uint32_t arraySize,
                       const FwGpuSubresourceData* initialData)
{
    FwGpuTextureDesc desc;
    desc.width = width;
    desc.height = height;
    desc.mipLevels = 1;
    desc.arraySize = arraySize;
    desc.format = format;
    desc.sampleCount = 1;
    desc.usage = FwGpuUsage::Default;
    // Shader input only: a texture made this way gets no render target or depth view. Those need
    // CreateFromDesc with the matching flags.
    desc.bindFlags = kGpuBindShaderResource;
    return CreateFromDesc(desc, initialData);
}

bool FwTexture::CreateFromTexture(const FwGpuTextureRef& texture)
{
    Release();
    return texture && TakeViews(texture);
}

}  // namespace fw
