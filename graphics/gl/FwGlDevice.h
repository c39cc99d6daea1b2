/*
 * Declares the GL implementation of the abstract device and the order its users must keep:
 * construct with a shared block, call Init, then create resources. The factory passes the same
 * block to the context and the swap chain, so all of them see one set of limits, fallback objects
 * and counters.
 */
#pragma once
// The GL device: makes buffers, textures, views, states, shaders and input layouts.

#include <memory>

#include "graphics/gl/FwGlShared.h"

namespace fw {

// Needs its GL context current during Init, the create calls and destruction. Copying is disabled
// because two owners would delete the same helper names.
class FwGlDevice : public FwGpuDevice {
public:
    // The block must not be null: Init and the destructor use it unchecked.
    explicit FwGlDevice(std::shared_ptr<FwGlShared> shared);
    // Deletes the shared helper objects; resources still held elsewhere stop touching GL.
    ~FwGlDevice() override;
    FwGlDevice(const FwGlDevice&) = delete;
    FwGlDevice& operator=(const FwGlDevice&) = delete;

    // Makes the shared helpers; false if the context lacks what we need.
    bool Init();
    const std::shared_ptr<FwGlShared>& Shared() const { return m_shared; }

    // A null result means failure; nothing is thrown for a refused description.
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
    FwGpuShaderRef CreateVertexShader(const char* source,
                                      std::vector<FwGpuBinding> bindings) override;
    FwGpuShaderRef CreatePixelShader(const char* source,
                                     std::vector<FwGpuBinding> bindings) override;
    FwGpuInputLayoutRef CreateInputLayout(const FwGpuInputElement* elements, size_t count,
                                          const FwGpuShader& vertexShader) override;

private:
    FwGpuShaderRef CreateShader(FwGpuStage stage, const char* source,
                                std::vector<FwGpuBinding> bindings);

    // Shared ownership keeps the alive flag readable for resources that outlast the device.
    std::shared_ptr<FwGlShared> m_shared;
};

}  // namespace fw
