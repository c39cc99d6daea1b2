#pragma once
// Makes the GL device and context on a window's GL context, and the swap chain.

#include "graphics/FwGpu.h"

namespace fw {

class FwGlFactory : public FwGpuFactory {
public:
    explicit FwGlFactory(FwWindow& window) : m_window(window) {}

    bool CreateDevice(bool debug, std::unique_ptr<FwGpuDevice>& device,
                      std::unique_ptr<FwGpuContext>& context) override;
    std::unique_ptr<FwGpuSwapChain> CreateSwapChain(FwGpuDevice& device,
                                                    const FwGpuSwapChainDesc& desc) override;
    std::string FoundApiVersion() const override { return m_found; }

private:
    FwWindow& m_window;
    std::string m_found;
};

}  // namespace fw
