#pragma once
// The null device: every resource is made from its description and kept on the CPU, and
// nothing reaches a GPU. Buffers hold their bytes so maps and read-backs behave; textures
// hold only their description.

#include <memory>
#include <vector>

#include "graphics/FwGpu.h"

namespace fw {

// What the null device and context share.
struct FwNullShared {
    FwGpuStats stats;
};

class FwNullBuffer : public FwGpuBuffer {
public:
    FwNullBuffer(const FwGpuBufferDesc& desc, const void* initialData);
    std::vector<uint8_t>& Bytes() { return m_bytes; }
    bool m_mapped = false;

private:
    std::vector<uint8_t> m_bytes;
};

class FwNullDevice : public FwGpuDevice {
public:
    // As large as Mesa and most desktop drivers allow, so the same textures are refused.
    static constexpr uint32_t kMaxTextureSize = 16384;

    explicit FwNullDevice(std::shared_ptr<FwNullShared> shared) : m_shared(std::move(shared)) {}

    FwGpuBufferRef CreateBuffer(const FwGpuBufferDesc& desc, const void* initialData) override;
    FwGpuTextureRef CreateTexture2D(const FwGpuTextureDesc& desc,
                                    const FwGpuSubresourceData* initialData) override;
    FwGpuSrvRef CreateShaderResourceView(const FwGpuTextureRef& texture,
                                         const FwGpuViewDesc& desc) override;
    FwGpuRtvRef CreateRenderTargetView(const FwGpuTextureRef& texture,
                                       const FwGpuViewDesc& desc) override;
    FwGpuDsvRef CreateDepthStencilView(const FwGpuTextureRef& texture,
                                       const FwGpuViewDesc& desc) override;
    FwGpuBlendStateRef CreateBlendState(const FwGpuBlendDesc& desc) override;
    FwGpuDepthStencilStateRef CreateDepthStencilState(const FwGpuDepthStencilDesc& desc) override;
    FwGpuRasterizerStateRef CreateRasterizerState(const FwGpuRasterizerDesc& desc) override;
    FwGpuSamplerStateRef CreateSamplerState(const FwGpuSamplerDesc& desc) override;
    // Sources are not compiled: only our own shaders ever reach here, and a GL run checks them.
    FwGpuShaderRef CreateVertexShader(const char* source,
                                      std::vector<FwGpuBinding> bindings) override;
    FwGpuShaderRef CreatePixelShader(const char* source,
                                     std::vector<FwGpuBinding> bindings) override;
    FwGpuInputLayoutRef CreateInputLayout(const FwGpuInputElement* elements, size_t count,
                                          const FwGpuShader& vertexShader) override;

private:
    std::shared_ptr<FwNullShared> m_shared;
};

}  // namespace fw
