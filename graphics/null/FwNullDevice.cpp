/*
 * Validates descriptions and builds CPU-side objects from them, answering a refused request with
 * null. Buffers and textures are checked first and then counted in the shared stats, views are
 * checked against their texture, and state objects are made as asked. The results are bound and
 * used through FwNullContext, which relies on the buffer type and shader stage chosen here.
 */
#include "graphics/null/FwNullDevice.h"

#include <algorithm>
#include <cstring>

namespace fw {

// Zeros where the caller gives nothing: what a GL run reads is undefined there anyway.
FwNullBuffer::FwNullBuffer(const FwGpuBufferDesc& desc, const void* initialData)
    : FwGpuBuffer(desc), m_bytes(desc.byteWidth, 0)
{
    // Reads the full byteWidth, so the caller's block must be at least that long.
    if (initialData) std::memcpy(m_bytes.data(), initialData, m_bytes.size());
}

FwGpuBufferRef FwNullDevice::CreateBuffer(const FwGpuBufferDesc& desc, const void* initialData)
{
    if (!FwGpuBufferDescValid(desc, initialData != nullptr)) return nullptr;
    // Counted after the check, so refused requests leave the number alone.
    ++m_shared->stats.buffersCreated;
    return std::make_shared<FwNullBuffer>(desc, initialData);
}

FwGpuTextureRef FwNullDevice::CreateTexture2D(const FwGpuTextureDesc& desc,
                                              const FwGpuSubresourceData* initialData)
{
    if (!FwGpuTextureDescValid(desc, initialData != nullptr, kMaxTextureSize)) return nullptr;
    FwGpuTextureDesc real = desc;
    const uint32_t fullChain = FwGpuFullMipCount(desc.width, desc.height);
    // Zero asks for the full chain and larger requests are cut to it: with a full chain of 9, both
    // 0 and 12 give 9, while 3 stays 3.
    real.mipLevels = desc.mipLevels == 0 ? fullChain : std::min(desc.mipLevels, fullChain);
    // Has to follow the mip count, since the initial data is checked against the real number of
    // levels, not the requested one.
    if (!FwGpuInitialDataValid(real, initialData)) return nullptr;
    ++m_shared->stats.texturesCreated;
    // The initial pixels were only checked; none are kept, and reading the texture back gives
    // zeros.
    return std::make_shared<FwGpuTexture2D>(real);
}

FwGpuSrvRef FwNullDevice::CreateShaderResourceView(const FwGpuTextureRef& texture,
                                                   const FwGpuViewDesc& desc)
{
    // The view kind passed here is what separates the three view functions: the same texture may
    // fit one and be refused by another.
    if (!FwGpuViewFits(texture, desc, FwGpuViewKind::ShaderResource)) return nullptr;
    return std::make_shared<FwGpuShaderResourceView>(texture, desc);
}

FwGpuRtvRef FwNullDevice::CreateRenderTargetView(const FwGpuTextureRef& texture,
                                                 const FwGpuViewDesc& desc)
{
    if (!FwGpuViewFits(texture, desc, FwGpuViewKind::RenderTarget)) return nullptr;
    return std::make_shared<FwGpuRenderTargetView>(texture, desc);
}

FwGpuDsvRef FwNullDevice::CreateDepthStencilView(const FwGpuTextureRef& texture,
                                                 const FwGpuViewDesc& desc)
{
    if (!FwGpuViewFits(texture, desc, FwGpuViewKind::DepthStencil)) return nullptr;
    return std::make_shared<FwGpuDepthStencilView>(texture, desc);
}

FwGpuBlendStateRef FwNullDevice::CreateBlendState(const FwGpuBlendDesc& desc)
{
    // Each call makes a new object, even for equal descriptions, and this holds for the other
    // state objects too.
    return std::make_shared<FwGpuBlendState>(desc);
}

FwGpuDepthStencilStateRef FwNullDevice::CreateDepthStencilState(const FwGpuDepthStencilDesc& desc)
{
    return std::make_shared<FwGpuDepthStencilState>(desc);
}

FwGpuRasterizerStateRef FwNullDevice::CreateRasterizerState(const FwGpuRasterizerDesc& desc)
{
    return std::make_shared<FwGpuRasterizerState>(desc);
}

FwGpuSamplerStateRef FwNullDevice::CreateSamplerState(const FwGpuSamplerDesc& desc)
{
    return std::make_shared<FwGpuSamplerState>(desc);
}

FwGpuShaderRef FwNullDevice::CreateVertexShader(const char* source, std::vector<FwGpuBinding>)
{
    // Only a null source fails; the text and the bindings are ignored. The stage is what
    // SetVertexShader tests before it accepts the shader.
    return source ? std::make_shared<FwGpuShader>(FwGpuStage::Vertex) : nullptr;
}

FwGpuShaderRef FwNullDevice::CreatePixelShader(const char* source, std::vector<FwGpuBinding>)
{
    return source ? std::make_shared<FwGpuShader>(FwGpuStage::Pixel) : nullptr;
}

FwGpuInputLayoutRef FwNullDevice::CreateInputLayout(const FwGpuInputElement* elements, size_t count,
                                                    const FwGpuShader& vertexShader)
{
    return FwGpuMakeInputLayout(elements, count, vertexShader);
}

}  // namespace fw
