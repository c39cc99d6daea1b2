/*
 * Turns the GPU layer's descriptions into GL objects, with a null reference as the answer when a
 * buffer, texture, view or shader cannot be made. Init reads the limits and makes the fallback
 * objects, storing them in the FwGlShared block that buffers, textures, samplers and shaders also
 * hold. It has to run before the create calls, because texture size checks, sampler anisotropy and
 * the shader preamble read what it stored. The destructor clears the block's alive flag, and
 * resources that outlive the device test it before they delete GL names.
 */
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

// Works on the scratch unit, so the texture slots keep their bindings; that unit stays active and
// the unpack alignment stays 1 afterwards.
GLuint MakeNullTexture()
{
    const uint8_t transparentBlack[4] = {0, 0, 0, 0};
    GLuint name = 0;
    glActiveTexture(GL_TEXTURE0 + kGlScratchUnit);
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, transparentBlack);
    // The texture has one level, while the samplers from FwGlSampler::Configure use mipmapped
    // minification. Without this cap GL would count the texture as incomplete and sample it with
    // alpha 1 instead of 0.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    return name;
}

// Uploads through the copy-write target, so no binding that a draw reads from is disturbed. The
// buffer stays bound there.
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

// Needs the GL context still current. GL ignores the name 0 in these deletes, so a device whose
// Init returned early can be destroyed the same way.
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
#if FW_GL_ES
    // WebGL 2: no clip control, so the vertex stage remaps depth.
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    // A substring search, so the name also matches with a GL_ prefix. Without the extension
    // maxAnisotropy stays 0.
    if (extensions && std::strstr(extensions, "EXT_texture_filter_anisotropic"))
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &m_shared->maxAnisotropy);
#else
    // epoxy gives the version as ten times major plus minor: 33 is 3.3, so 32 is refused, and an
    // ES context is refused whatever its number.
    if (epoxy_gl_version() < 33 || epoxy_is_desktop_gl() == 0) return false;
    // Clip control is core from 4.5. The flag decides whether the shader preamble remaps depth, so
    // it must be settled before the first shader compiles.
    m_shared->clipControl =
        epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_ARB_clip_control");
    if (epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
        epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic"))
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &m_shared->maxAnisotropy);
#endif
    // Mesa's software rasterizers can take seconds a frame filtering anisotropically
    // (a wind column seen at a slant); our textures have no mip levels, so plain
    // filtering looks nearly the same.
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // Has to precede the Configure call below: with a limit of 0 it skips the anisotropy
    // parameter, for the default sampler and for those created later.
    if (renderer && (std::strstr(renderer, "llvmpipe") || std::strstr(renderer, "softpipe") ||
                     std::strstr(renderer, "SwiftShader")))
        m_shared->maxAnisotropy = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &m_shared->maxTextureSize);
    m_shared->nullTexture = MakeNullTexture();
    m_shared->zeroBuffer = MakeZeroBuffer();
    glGenSamplers(1, &m_shared->defaultSampler);
    FwGlSampler::Configure(m_shared->defaultSampler, FwGpuSamplerDesc{}, m_shared->maxAnisotropy);
    // Reports any GL error still pending, so an unread one from before Init also gives false.
    return glGetError() == GL_NO_ERROR;
}

// On failure the half-made buffer is released by its shared pointer, and the counter counts
// successes alone.
FwGpuBufferRef FwGlDevice::CreateBuffer(const FwGpuBufferDesc& desc, const void* initialData)
{
    auto buffer = std::make_shared<FwGlBuffer>(desc, m_shared);
    if (!buffer->Init(initialData)) return nullptr;
    ++m_shared->stats.buffersCreated;
    return buffer;
}

FwGpuTextureRef FwGlDevice::CreateTexture2D(const FwGpuTextureDesc& desc,
                                            const FwGpuSubresourceData* initialData)
{
    FwGlTextureFormat glFormat;
    const auto maxSize = static_cast<uint32_t>(m_shared->maxTextureSize);
    if (!FwGpuTextureDescValid(desc, initialData != nullptr, maxSize) ||
        !FwGlTextureFormatOf(desc.format, desc.bindFlags, glFormat))
        return nullptr;
    // The texture gets a resolved copy of the description. If the full chain is 9 levels, a
    // request for 0 or 12 becomes 9 and a request for 4 stays 4.
    FwGpuTextureDesc real = desc;
    const uint32_t fullChain = FwGpuFullMipCount(desc.width, desc.height);
    real.mipLevels = desc.mipLevels == 0 ? fullChain : std::min(desc.mipLevels, fullChain);
    // Checked against the resolved copy, since the number of levels is not known until then.
    if (!FwGpuInitialDataValid(real, initialData)) return nullptr;
    auto texture = std::make_shared<FwGlTexture>(real, glFormat, m_shared);
    if (!texture->Init(initialData)) return nullptr;
    ++m_shared->stats.texturesCreated;
    return texture;
}

// Like the other two view makers, makes no GL object: the view pairs the texture with its
// description once FwGpuViewFits accepts the pair for that kind of use.
FwGpuSrvRef FwGlDevice::CreateShaderResourceView(const FwGpuTextureRef& texture,
                                                 const FwGpuViewDesc& desc)
{
    if (!FwGpuViewFits(texture, desc, FwGpuViewKind::ShaderResource)) return nullptr;
    return std::make_shared<FwGpuShaderResourceView>(texture, desc);
}

FwGpuRtvRef FwGlDevice::CreateRenderTargetView(const FwGpuTextureRef& texture,
                                               const FwGpuViewDesc& desc)
{
    if (!FwGpuViewFits(texture, desc, FwGpuViewKind::RenderTarget)) return nullptr;
    return std::make_shared<FwGpuRenderTargetView>(texture, desc);
}

FwGpuDsvRef FwGlDevice::CreateDepthStencilView(const FwGpuTextureRef& texture,
                                               const FwGpuViewDesc& desc)
{
    if (!FwGpuViewFits(texture, desc, FwGpuViewKind::DepthStencil)) return nullptr;
    return std::make_shared<FwGpuDepthStencilView>(texture, desc);
}

// Blend, depth-stencil and rasterizer states are plain description holders here; creating one
// issues no GL call.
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

// Makes a real GL sampler object, with anisotropy limited by what Init stored.
FwGpuSamplerStateRef FwGlDevice::CreateSamplerState(const FwGpuSamplerDesc& desc)
{
    return std::make_shared<FwGlSampler>(desc, m_shared);
}

// Common path of both shader kinds. A null source or a compile error gives a null reference, and
// the shader's destructor frees the GL name.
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
    return FwGpuMakeInputLayout(elements, count, vertexShader);
}

}  // namespace fw
