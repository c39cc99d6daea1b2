#include "graphics/gl/FwGlDevice.h"

#include <algorithm>
#include <cstring>

#include "graphics/gl/FwGlBuffer.h"
#include "graphics/gl/FwGlEnums.h"
#include "graphics/gl/FwGlSampler.h"
#include "graphics/gl/FwGlShader.h"
#include "graphics/gl/FwGlTexture.h"

namespace fw {

namespace {

uint32_t FullMipCount(uint32_t width, uint32_t height)
{
    uint32_t levels = 1;
    for (uint32_t size = std::max(width, height); size > 1; size >>= 1) ++levels;
    return levels;
}

GLuint MakeNullTexture()
{
    const uint8_t transparentBlack[4] = {0, 0, 0, 0};
    GLuint name = 0;
    glActiveTexture(GL_TEXTURE0 + kGlScratchUnit);
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, transparentBlack);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    return name;
}

GLuint MakeZeroBuffer()
{
    std::vector<uint8_t> zeros(kGlZeroBufferBytes, 0);
    GLuint name = 0;
    glGenBuffers(1, &name);
    glBindBuffer(GL_COPY_WRITE_BUFFER, name);
    glBufferData(GL_COPY_WRITE_BUFFER, kGlZeroBufferBytes, zeros.data(), GL_STATIC_DRAW);
    return name;
}

}  // namespace

FwGlDevice::FwGlDevice(std::shared_ptr<FwGlShared> shared) : m_shared(std::move(shared)) {}

FwGlDevice::~FwGlDevice()
{
    if (!m_shared->alive) return;
    glDeleteTextures(1, &m_shared->nullTexture);
    glDeleteBuffers(1, &m_shared->zeroBuffer);
    glDeleteSamplers(1, &m_shared->defaultSampler);
    m_shared->alive = false;
}

bool FwGlDevice::Init()
{
    if (epoxy_gl_version() < 33 || epoxy_is_desktop_gl() == 0) return false;
    m_shared->clipControl =
        epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_ARB_clip_control");
    if (epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
        epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic"))
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &m_shared->maxAnisotropy);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &m_shared->maxTextureSize);
    m_shared->nullTexture = MakeNullTexture();
    m_shared->zeroBuffer = MakeZeroBuffer();
    glGenSamplers(1, &m_shared->defaultSampler);
    FwGlSampler::Configure(m_shared->defaultSampler, FwGpuSamplerDesc{}, m_shared->maxAnisotropy);
    return glGetError() == GL_NO_ERROR;
}

FwGpuBufferRef FwGlDevice::CreateBuffer(const FwGpuBufferDesc& desc, const void* initialData)
{
    auto buffer = std::make_shared<FwGlBuffer>(desc, m_shared);
    if (!buffer->Init(initialData)) return nullptr;
    ++m_shared->stats.buffersCreated;
    return buffer;
}

bool FwGlDevice::TextureDescSupported(const FwGpuTextureDesc& desc,
                                      const FwGpuSubresourceData* initialData) const
{
    const auto maxSize = static_cast<uint32_t>(m_shared->maxTextureSize);
    if (desc.width == 0 || desc.height == 0 || desc.width > maxSize || desc.height > maxSize)
        return false;
    if (desc.arraySize != 1 || desc.sampleCount != 1 || desc.cpuAccessFlags != 0) return false;
    if (desc.miscFlags & kGpuMiscTextureCube) return false;
    if (desc.usage == FwGpuUsage::Immutable) return initialData != nullptr;
    return desc.usage == FwGpuUsage::Default;
}

FwGpuTextureRef FwGlDevice::CreateTexture2D(const FwGpuTextureDesc& desc,
                                            const FwGpuSubresourceData* initialData)
{
    FwGlTextureFormat glFormat;
    if (!TextureDescSupported(desc, initialData) ||
        !FwGlTextureFormatOf(desc.format, desc.bindFlags, glFormat))
        return nullptr;
    FwGpuTextureDesc real = desc;
    const uint32_t fullChain = FullMipCount(desc.width, desc.height);
    real.mipLevels = desc.mipLevels == 0 ? fullChain : std::min(desc.mipLevels, fullChain);
    auto texture = std::make_shared<FwGlTexture>(real, glFormat, m_shared);
    if (!texture->Init(initialData)) return nullptr;
    ++m_shared->stats.texturesCreated;
    return texture;
}

bool FwGlDevice::ViewFits(const FwGpuTextureRef& texture, const FwGpuViewDesc& desc,
                          FwGpuViewKind kind, uint32_t bindFlag) const
{
    if (!texture || !(texture->Desc().bindFlags & bindFlag)) return false;
    if (desc.dimension != FwGpuViewDimension::Texture2D) return false;
    return FwGpuViewFormatFits(texture->Desc().format, desc.format, kind);
}

FwGpuSrvRef FwGlDevice::CreateShaderResourceView(const FwGpuTextureRef& texture,
                                                 const FwGpuViewDesc& desc)
{
    if (!ViewFits(texture, desc, FwGpuViewKind::ShaderResource, kGpuBindShaderResource))
        return nullptr;
    return std::make_shared<FwGpuShaderResourceView>(texture, desc);
}

FwGpuRtvRef FwGlDevice::CreateRenderTargetView(const FwGpuTextureRef& texture,
                                               const FwGpuViewDesc& desc)
{
    if (!ViewFits(texture, desc, FwGpuViewKind::RenderTarget, kGpuBindRenderTarget)) return nullptr;
    return std::make_shared<FwGpuRenderTargetView>(texture, desc);
}

FwGpuDsvRef FwGlDevice::CreateDepthStencilView(const FwGpuTextureRef& texture,
                                               const FwGpuViewDesc& desc)
{
    if (!ViewFits(texture, desc, FwGpuViewKind::DepthStencil, kGpuBindDepthStencil)) return nullptr;
    return std::make_shared<FwGpuDepthStencilView>(texture, desc);
}

FwGpuBlendStateRef FwGlDevice::CreateBlendState(const FwGpuBlendDesc& desc)
{
    return std::make_shared<FwGpuBlendState>(desc);
}

FwGpuDepthStencilStateRef FwGlDevice::CreateDepthStencilState(const FwGpuDepthStencilDesc& desc)
{
    return std::make_shared<FwGpuDepthStencilState>(desc);
}

FwGpuRasterizerStateRef FwGlDevice::CreateRasterizerState(const FwGpuRasterizerDesc& desc)
{
    return std::make_shared<FwGpuRasterizerState>(desc);
}

FwGpuSamplerStateRef FwGlDevice::CreateSamplerState(const FwGpuSamplerDesc& desc)
{
    return std::make_shared<FwGlSampler>(desc, m_shared);
}

FwGpuShaderRef FwGlDevice::CreateShader(FwGpuStage stage, const char* source,
                                        std::vector<FwGpuBinding> bindings)
{
    auto shader = std::make_shared<FwGlShader>(stage, std::move(bindings), m_shared);
    if (!shader->Compile(source)) return nullptr;
    return shader;
}

FwGpuShaderRef FwGlDevice::CreateVertexShader(const char* source,
                                              std::vector<FwGpuBinding> bindings)
{
    return CreateShader(FwGpuStage::Vertex, source, std::move(bindings));
}

FwGpuShaderRef FwGlDevice::CreatePixelShader(const char* source, std::vector<FwGpuBinding> bindings)
{
    return CreateShader(FwGpuStage::Pixel, source, std::move(bindings));
}

FwGpuInputLayoutRef FwGlDevice::CreateInputLayout(const FwGpuInputElement* elements, size_t count,
                                                  const FwGpuShader& vertexShader)
{
    if (vertexShader.Stage() != FwGpuStage::Vertex || (count > 0 && !elements)) return nullptr;
    std::vector<FwGpuInputLayout::Element> list;
    for (size_t i = 0; i < count; ++i) {
        const FwGpuInputElement& e = elements[i];
        FwGlVertexFormat format;
        if (!e.semantic || FwGlSemanticLocation(e.semantic, e.semanticIndex) < 0 ||
            !FwGlVertexFormatOf(e.format, format))
            return nullptr;
        list.push_back({e.semantic, e.semanticIndex, e.format, e.offset});
    }
    return std::make_shared<FwGpuInputLayout>(std::move(list));
}

}  // namespace fw
