/*
 * Builds a device and context that report into one stats block, and a swap chain whose back buffer
 * is an ordinary texture from the device passed in. Device creation cannot be refused, but a swap
 * chain comes back null if its description or its texture is.
 */
#include "graphics/null/FwNullFactory.h"

#include "graphics/null/FwNullContext.h"
#include "graphics/null/FwNullDevice.h"

namespace fw {

namespace {

// A back buffer that is never shown.
class FwNullSwapChain : public FwGpuSwapChain {
public:
    explicit FwNullSwapChain(FwGpuTextureRef backBuffer) : m_backBuffer(std::move(backBuffer)) {}
    FwGpuTextureRef GetBuffer(uint32_t index) override
    {
        // There is one buffer, so any index but 0 gives null.
        return index == 0 ? m_backBuffer : nullptr;
    }
    void Present(uint32_t, uint32_t) override {}

private:
    FwGpuTextureRef m_backBuffer;
};

}  // namespace

bool FwNullFactory::CreateDevice(bool, std::unique_ptr<FwGpuDevice>& device,
                                 std::unique_ptr<FwGpuContext>& context)
{
    auto shared = std::make_shared<FwNullShared>();
    device = std::make_unique<FwNullDevice>(shared);
    context = std::make_unique<FwNullContext>(shared);
    return true;
}

std::unique_ptr<FwGpuSwapChain> FwNullFactory::CreateSwapChain(FwGpuDevice& device,
                                                               const FwGpuSwapChainDesc& desc)
{
    FwGpuTextureDesc t;
    if (!FwGpuBackBufferDesc(desc, t)) return nullptr;
    // Made through the device, so its size limit applies and the texture is counted in the stats.
    FwGpuTextureRef backBuffer = device.CreateTexture2D(t, nullptr);
    if (!backBuffer) return nullptr;
    return std::make_unique<FwNullSwapChain>(std::move(backBuffer));
}

}  // namespace fw
