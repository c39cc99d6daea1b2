#pragma once
// The back buffer is a texture of its own; Present stretches it over the window's default
// framebuffer and swaps.

#include "graphics/gl/FwGlShared.h"

namespace fw {

class FwWindow;

class FwGlSwapChain : public FwGpuSwapChain {
public:
    FwGlSwapChain(FwWindow& window, std::shared_ptr<FwGlShared> shared);
    ~FwGlSwapChain() override;
    FwGlSwapChain(const FwGlSwapChain&) = delete;
    FwGlSwapChain& operator=(const FwGlSwapChain&) = delete;

    bool Init(FwGpuDevice& device, const FwGpuSwapChainDesc& desc);
    FwGpuTextureRef GetBuffer(uint32_t index) override;
    FwGpuTextureRef GetWindowBuffer() override;
    void Present(uint32_t syncInterval, uint32_t flags) override;

private:
    void Blit();

    FwWindow& m_window;
    std::shared_ptr<FwGlShared> m_shared;
    FwGpuTextureRef m_backBuffer;
    FwGpuTextureRef m_windowBuffer;
    GLuint m_readFbo = 0;
};

}  // namespace fw
