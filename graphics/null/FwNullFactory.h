#pragma once
// Makes the null device, context and swap chain. Needs no window and no GL context.

#include "graphics/FwGpu.h"

namespace fw {

class FwNullFactory : public FwGpuFactory {
public:
    bool CreateDevice(bool debug, std::unique_ptr<FwGpuDevice>& device,
                      std::unique_ptr<FwGpuContext>& context) override;
    std::unique_ptr<FwGpuSwapChain> CreateSwapChain(FwGpuDevice& device,
                                                    const FwGpuSwapChainDesc& desc) override;
};

}  // namespace fw
