#pragma once
// A 2D texture: the views of one GPU texture, its description and the file it came from.
// Always held through std::shared_ptr. Every create and load starts by releasing, so a
// failed one leaves the texture empty; an empty texture's null views sample (0, 0, 0, 0).

#include <string>

#include "graphics/FwGpu.h"
#include "graphics/FwImage.h"

namespace fw {

class FwTexture {
public:
    FwTexture() = default;
    FwTexture(const FwTexture&) = delete;
    FwTexture& operator=(const FwTexture&) = delete;
    ~FwTexture() { Release(); }

    bool Load(const std::string& path, bool renderTarget, bool depthStencil, bool generateMips);
    // One mip level, a shader resource.
    bool Create(uint32_t width, uint32_t height, FwGpuFormat format, uint32_t arraySize,
                const FwGpuSubresourceData* initialData);
    bool CreateFromDesc(const FwGpuTextureDesc& desc, const FwGpuSubresourceData* initialData);
    // texture stays the caller's; the views share it.
    bool CreateFromTexture(const FwGpuTextureRef& texture);
    // Drops the views and the path; m_desc keeps its last value.
    void Release();

    uint32_t Width() const { return m_desc.width; }
    uint32_t Height() const { return m_desc.height; }

    FwGpuSrvRef m_srv;
    FwGpuRtvRef m_rtv;
    FwGpuDsvRef m_dsv;
    FwGpuTextureDesc m_desc;
    std::string m_filepath;
    // The texels that are not wholly transparent: known for loaded images, else all of them.
    FwImageBox m_visible;

private:
    bool TakeViews(const FwGpuTextureRef& texture);
};

// The views the texture's bind flags ask for, each only where an out pointer is given.
// A depth texture's shader view and depth view use the formats its typeless format maps to.
bool CreateViews(const FwGpuTextureRef& texture, FwGpuSrvRef* srv, FwGpuRtvRef* rtv,
                 FwGpuDsvRef* dsv);
// Null when the file does not decode (FwDecodeImage) or the texture cannot be made.
// visible, when given, receives the image's FwVisibleBox.
FwGpuTextureRef CreateTextureFromFile(const std::string& path, uint32_t bindFlags,
                                      bool generateMips, FwGpuUsage usage, uint32_t cpuAccess,
                                      uint32_t misc, FwImageBox* visible = nullptr);

}  // namespace fw
