/*
 * Owns the graphics device and the targets a frame is drawn into, and makes the states, samplers
 * and vertex buffers that drawing needs. Init must succeed before drawing. In a frame, BeginWorld
 * may redirect drawing to smaller world targets, CompositeWorld stretches that picture to full
 * size, and Present shows it. PointAt records the current targets, so the clears follow the
 * redirection. DrawVertices sends loose vertices through a set of reusable dynamic buffers.
 */
#include "graphics/FwDirect3D.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "platform/FwWindow.h"

namespace fw {

// The device and targets come first because the later steps use them. On failure the partly built
// objects are released, while m_failure and m_foundApiVersion keep their values so the caller can
// still read the cause.
bool FwDirect3D::Init(FwWindow& window, int width, int height, bool debug, std::string& errorText,
                      FwGpuBackend backend)
{
    m_failure = FwGpuFailure::None;
    m_foundApiVersion.clear();
    if (const char* failure = CreateDeviceAndTargets(window, width, height, debug, backend)) {
        errorText = failure;
        Release();
        return false;
    }
    m_width = width;
    m_height = height;
    PointAt(m_backBuffer, m_depthBuffer);
    SetFixedStates();
    CreateWhiteTexture();
    CreateVertexBuffers();
    m_stretch.Create();
    return true;
}

// Returns the user's message for the step that failed, or null.
const char* FwDirect3D::CreateDeviceAndTargets(FwWindow& window, int width, int height, bool debug,
                                               FwGpuBackend backend)
{
    m_factory = FwCreateGpuFactory(window, backend);
    // Set before the step it describes, so an early return already carries the right reason. It
    // moves on to Targets once the device exists and goes back to None at the end.
    m_failure = FwGpuFailure::NoContext;
    if (!m_factory) return "no window to draw in";
    if (!m_factory->CreateDevice(debug, m_device, m_context)) {
        // An empty version means no context was found at all; otherwise one was found but was too
        // old.
        m_foundApiVersion = m_factory->FoundApiVersion();
        if (!m_foundApiVersion.empty()) m_failure = FwGpuFailure::OldVersion;
        return m_foundApiVersion.empty() ? "no OpenGL 3.3 core context"
                                         : "OpenGL 3.3 core needed, found older";
    }
    m_failure = FwGpuFailure::Targets;
    FwGpuSwapChainDesc desc;
    // A negative size becomes 0 here; a plain cast would wrap it to a huge unsigned number.
    desc.width = width > 0 ? static_cast<uint32_t>(width) : 0;
    desc.height = height > 0 ? static_cast<uint32_t>(height) : 0;
    desc.format = FwGpuFormat::Rgba8Unorm;
    desc.bufferUsage = kGpuBindShaderResource | kGpuBindRenderTarget;
    desc.bufferCount = 2;
    m_swapChain = m_factory->CreateSwapChain(*m_device, desc);
    if (!m_swapChain) return "no swap chain";
    FwGpuTextureRef buffer = m_swapChain->GetBuffer(0);
    if (!buffer) return "no back buffer";
    m_backBuffer = std::make_shared<FwTexture>();
    if (!m_backBuffer->CreateFromTexture(buffer)) return "no back buffer view";
    if (!CreateDepthBuffer(width, height)) return "no depth buffer";
    m_failure = FwGpuFailure::None;
    return nullptr;
}

namespace {

// The depth format is typeless because the same texture is bound both as a depth target and as a
// shader resource, which read its bits through different views. Returns null if the texture can't
// be made.
std::shared_ptr<FwTexture> MakeTarget(uint32_t width, uint32_t height, bool depth)
{
    FwGpuTextureDesc desc;
    desc.width = width;
    desc.height = height;
    desc.mipLevels = 1;
    desc.arraySize = 1;
    desc.format = depth ? FwGpuFormat::R32Typeless : FwGpuFormat::Rgba8Unorm;
    desc.sampleCount = 1;
    desc.usage = FwGpuUsage::Default;
    desc.bindFlags = (depth ? kGpuBindDepthStencil : kGpuBindRenderTarget) | kGpuBindShaderResource;
    auto texture = std::make_shared<FwTexture>();
    if (!texture->CreateFromDesc(desc, nullptr)) return nullptr;
    return texture;
}

}  // namespace

bool FwDirect3D::CreateDepthBuffer(int width, int height)
{
    m_depthBuffer = MakeTarget(static_cast<uint32_t>(width), static_cast<uint32_t>(height), true);
    return m_depthBuffer != nullptr;
}

// Both textures must be non-null. The viewport comes from the colour texture's size, so switching
// between world and full-size targets needs no other call.
void FwDirect3D::PointAt(const std::shared_ptr<FwTexture>& colour,
                         const std::shared_ptr<FwTexture>& depth)
{
    m_targetColour = colour;
    m_targetDepth = depth;
    m_context->SetRenderTargets(colour->m_rtv, depth->m_dsv);
    FwGpuViewport viewport;
    viewport.width = static_cast<float>(colour->Width());
    viewport.height = static_cast<float>(colour->Height());
    m_context->SetViewport(viewport);
}

// A scale of 1 turns the separate world targets off, and 1.5 is stored as 1. BeginWorld reads the
// value, so a change in mid-frame waits for the next one.
void FwDirect3D::SetWorldScale(float scale) { m_worldScale = std::clamp(scale, 0.1f, 1.0f); }

bool FwDirect3D::TakeWindowBuffer()
{
    const FwGpuTextureRef window = m_swapChain ? m_swapChain->GetWindowBuffer() : nullptr;
    if (!window) return false;
    // The wrapper is kept while the swap chain hands out the same texture, and rebuilt when a
    // different one appears.
    if (!m_windowBuffer || m_windowBuffer->m_rtv->Texture() != window) {
        m_windowBuffer = std::make_shared<FwTexture>();
        if (!m_windowBuffer->CreateFromTexture(window) || !m_windowBuffer->m_rtv) {
            m_windowBuffer.reset();
            return false;
        }
    }
    return true;
}

bool FwDirect3D::CreateWorldTargets(uint32_t width, uint32_t height)
{
    // Checking the colour target is enough: the two are made with one size, and if either fails
    // both are dropped.
    if (m_worldColour && m_worldColour->Width() == width && m_worldColour->Height() == height)
        return true;
    m_worldColour = MakeTarget(width, height, false);
    m_worldDepth = MakeTarget(width, height, true);
    if (m_worldColour && m_worldDepth) return true;
    m_worldColour.reset();
    m_worldDepth.reset();
    return false;
}

void FwDirect3D::BeginWorld()
{
    m_worldBegun = false;
    m_pictureInWindow = false;
    if (!m_context || !m_backBuffer) return;
    // The last frame may have ended on the window buffer, so drawing is brought back to the back
    // buffer first.
    if (m_targetColour != m_backBuffer) PointAt(m_backBuffer, m_depthBuffer);
    if (m_worldScale >= 1.0f) return;
    // At scale 0.5, 1920 x 1080 gives 960 x 540. A 3-pixel side at 0.1 rounds to 0 and is raised
    // to 1, as a texture can't have an empty side.
    const auto side = [&](int full) {
        return static_cast<uint32_t>(std::max(1L, std::lround(full * m_worldScale)));
    };
    // Without its targets the world goes to the back buffer at full size.
    if (!CreateWorldTargets(side(m_width), side(m_height))) return;
    PointAt(m_worldColour, m_worldDepth);
    m_worldBegun = true;
}

// Does nothing unless BeginWorld redirected the drawing, and clearing the flag makes a second call
// harmless. The target is switched before the stretch, because the world colour texture can't be
// drawn to while it is being sampled. Later drawing lands on the full-size picture.
void FwDirect3D::CompositeWorld()
{
    if (!m_worldBegun) return;
    m_worldBegun = false;
    m_pictureInWindow = TakeWindowBuffer();
    PointAt(m_pictureInWindow ? m_windowBuffer : m_backBuffer, m_depthBuffer);
    m_stretch.Draw(*m_worldColour);
}

void FwDirect3D::SetFixedStates()
{
    FwGpuBlendDesc blend;
    blend.blendEnable = true;
    blend.srcBlend = FwGpuBlend::SrcAlpha;
    blend.destBlend = FwGpuBlend::InvSrcAlpha;
    // Alpha uses One, not SrcAlpha, so coverage adds up properly: 0.5 drawn over 0.5 gives 0.5 +
    // 0.25 = 0.75, where SrcAlpha would give 0.5.
    blend.srcBlendAlpha = FwGpuBlend::One;
    blend.destBlendAlpha = FwGpuBlend::InvSrcAlpha;
    const float zero[4] = {0, 0, 0, 0};
    m_context->SetBlendState(m_device->CreateBlendState(blend), zero, 0xffffffffu);

    FwGpuSamplerDesc sampler;
    sampler.filter = FwGpuFilter::Anisotropic;
    sampler.maxAnisotropy = 4;
    sampler.addressU = sampler.addressV = sampler.addressW = FwGpuAddress::Wrap;
    sampler.comparison = FwGpuComparison::Always;
    for (float& c : sampler.borderColor) c = 0.0f;
    sampler.minLod = 0.0f;
    sampler.maxLod = FLT_MAX;
    m_context->SetSampler(0, m_device->CreateSamplerState(sampler));
    // Slot 1 reuses the whole description and differs from slot 0 in clamping at the edges instead
    // of wrapping.
    sampler.addressU = sampler.addressV = sampler.addressW = FwGpuAddress::Clamp;
    m_context->SetSampler(1, m_device->CreateSamplerState(sampler));

    FwGpuRasterizerDesc raster;
    raster.cull = FwGpuCull::None;
    m_context->SetRasterizerState(m_device->CreateRasterizerState(raster));

    FwGpuDepthStencilDesc depth;
    // Equal depth passes, so geometry drawn a second time at the same depth still shows.
    depth.depthFunc = FwGpuComparison::LessEqual;
    m_context->SetDepthStencilState(m_device->CreateDepthStencilState(depth), 0);
}

void FwDirect3D::CreateWhiteTexture()
{
    // Sampling this single texel gives 1 in each channel, so multiplying by it leaves a colour
    // unchanged.
    static const uint8_t kWhite[4] = {0xff, 0xff, 0xff, 0xff};
    FwGpuSubresourceData data;
    data.data = kWhite;
    data.rowPitch = 4;
    m_whiteTexture = std::make_shared<FwTexture>();
    m_whiteTexture->Create(1, 1, FwGpuFormat::Rgba8Unorm, 1, &data);
}

void FwDirect3D::CreateVertexBuffers()
{
    // Each size is double the one before, in rising order, which ChooseVertexBuffer relies on to
    // find the smallest fit.
    for (int k = 0; k < kVertexBufferCount; ++k)
        m_vertexBuffers[k].Create(kGpuBindVertexBuffer, kSmallestVertexBuffer << k,
                                  FwGpuUsage::Dynamic, nullptr);
}

// Also runs after a failed Init, when some members are still empty. The context and device go
// last, after the objects made from them.
void FwDirect3D::Release()
{
    for (FwBuffer& buffer : m_vertexBuffers) buffer.Release();
    m_largeVertexBuffer.Release();
    m_stretch.Release();
    m_worldBegun = false;
    m_targetColour.reset();
    m_targetDepth.reset();
    m_worldColour.reset();
    m_worldDepth.reset();
    m_windowBuffer.reset();
    m_pictureInWindow = false;
    m_backBuffer.reset();
    m_depthBuffer.reset();
    m_whiteTexture.reset();
    m_swapChain.reset();
    m_factory.reset();
    m_context.reset();
    m_device.reset();
}

void FwDirect3D::Present()
{
    if (m_swapChain) m_swapChain->Present(0, m_pictureInWindow ? kGpuPresentWindowBuffer : 0);
}

void FwDirect3D::ClearRenderTarget(const float rgba[4])
{
    if (m_context && m_targetColour) m_context->ClearRenderTargetView(m_targetColour->m_rtv, rgba);
}

void FwDirect3D::ClearDepthStencil(float depth, uint8_t stencil)
{
    if (m_context && m_targetDepth)
        m_context->ClearDepthStencilView(m_targetDepth->m_dsv, kGpuClearDepth | kGpuClearStencil,
                                         depth, stencil);
}

bool FwDirect3D::ReadBackBuffer(std::vector<uint8_t>& rgba, int& width, int& height)
{
    // CompositeWorld may have put the finished picture in the window buffer, so the read follows
    // the same flag as Present. The size outputs are written only on success.
    const std::shared_ptr<FwTexture>& picture = m_pictureInWindow ? m_windowBuffer : m_backBuffer;
    if (!m_context || !picture || !picture->m_rtv) return false;
    if (!m_context->ReadTexture(picture->m_rtv->Texture(), rgba)) return false;
    width = static_cast<int>(picture->Width());
    height = static_cast<int>(picture->Height());
    return true;
}

FwBuffer* FwDirect3D::ChooseVertexBuffer(uint32_t bytes)
{
    // The test is strict, so a request equal to a buffer's size takes the next one up. A buffer
    // whose creation failed has size 0 and is passed over.
    for (FwBuffer& buffer : m_vertexBuffers)
        if (buffer.Size() > bytes) return &buffer;
    // The large buffer grows to the exact request and is kept for later draws. Create releases the
    // old one first, so a failed growth leaves it empty.
    if (m_largeVertexBuffer.Size() < bytes)
        m_largeVertexBuffer.Create(kGpuBindVertexBuffer, bytes, FwGpuUsage::Dynamic, nullptr);
    return &m_largeVertexBuffer;
}

void FwDirect3D::DrawVertices(FwGpuTopology topology, uint32_t count, const void* data,
                              uint32_t stride)
{
    if (!m_context) return;
    m_context->SetPrimitiveTopology(topology);
    // Multiplied in 64 bits so the limit can be tested: 70000 vertices of 70000 bytes would wrap
    // to 605,032,704 in 32 bits and pick a buffer far too small.
    const uint64_t bytes = static_cast<uint64_t>(count) * stride;
    if (bytes > UINT32_MAX) return;
    FwBuffer* buffer = ChooseVertexBuffer(static_cast<uint32_t>(bytes));
    // A large buffer that could not grow would draw stale vertices.
    if (!buffer->Buffer()) return;
    // These buffers are dynamic, so the write discards the old contents, and one buffer can serve
    // several draws in a frame without disturbing earlier ones.
    buffer->Write(data, static_cast<uint32_t>(bytes));
    m_context->SetVertexBuffer(buffer->Buffer(), stride, 0);
    m_context->Draw(count, 0);
}

FwGpuBlendStateRef FwDirect3D::CreateBlendState(BlendMode mode)
{
    if (!m_device) return nullptr;
    FwGpuBlendDesc desc;
    desc.blendEnable = true;
    desc.srcBlendAlpha = FwGpuBlend::One;
    // For a source of 0.4 with alpha 0.5 over 0.3, Copy gives 0.4, Alpha gives 0.2 + 0.15 = 0.35,
    // and Add gives 0.2 + 0.3 = 0.5.
    switch (mode) {
        case BlendMode::Copy:
            desc.srcBlend = FwGpuBlend::One;
            desc.destBlend = FwGpuBlend::Zero;
            desc.destBlendAlpha = FwGpuBlend::Zero;
            break;
        case BlendMode::Alpha:
            desc.srcBlend = FwGpuBlend::SrcAlpha;
            desc.destBlend = FwGpuBlend::InvSrcAlpha;
            desc.destBlendAlpha = FwGpuBlend::InvSrcAlpha;
            break;
        case BlendMode::Add:
            desc.srcBlend = FwGpuBlend::SrcAlpha;
            desc.destBlend = FwGpuBlend::One;
            desc.destBlendAlpha = FwGpuBlend::InvSrcAlpha;
            break;
        default:
            return nullptr;
    }
    return m_device->CreateBlendState(desc);
}

FwGpuDepthStencilStateRef FwDirect3D::CreateDepthStencilState(bool depthOn, bool writeOn)
{
    if (!m_device) return nullptr;
    FwGpuDepthStencilDesc desc;
    desc.depthEnable = depthOn;
    // With the test on and writing off, a surface is hidden by nearer ones but doesn't hide what
    // is drawn after it.
    desc.depthWrite = writeOn;
    desc.depthFunc = FwGpuComparison::LessEqual;
    return m_device->CreateDepthStencilState(desc);
}

FwGpuRasterizerStateRef FwDirect3D::CreateRasterizerState(FwGpuCull cull, FwGpuFill fill,
                                                          bool depthClip, bool scissor)
{
    if (!m_device) return nullptr;
    FwGpuRasterizerDesc desc;
    desc.cull = cull;
    desc.fill = fill;
    desc.depthClipEnable = depthClip;
    desc.scissorEnable = scissor;
    return m_device->CreateRasterizerState(desc);
}

FwGpuSamplerStateRef FwDirect3D::CreateSamplerState(SamplerFilter filter, uint32_t maxAnisotropy,
                                                    SamplerAddress address, bool comparison)
{
    if (!m_device) return nullptr;
    FwGpuSamplerDesc desc;
    desc.maxAnisotropy = 0;
    switch (filter) {
        case SamplerFilter::Point:
            desc.filter = FwGpuFilter::MinMagMipPoint;
            break;
        case SamplerFilter::Linear:
            desc.filter = FwGpuFilter::MinMagMipLinear;
            break;
        case SamplerFilter::Anisotropic:
            desc.filter = FwGpuFilter::Anisotropic;
            desc.maxAnisotropy = maxAnisotropy;
            break;
    }
    const FwGpuAddress a =
        address == SamplerAddress::Wrap ? FwGpuAddress::Wrap : FwGpuAddress::Clamp;
    desc.addressU = desc.addressV = desc.addressW = a;
    desc.comparison = FwGpuComparison::Always;
    // Replaces whichever filter was chosen above. Sampling then returns how far the reference
    // value is less than or equal to the stored texels, not the texels themselves.
    if (comparison) {
        desc.filter = FwGpuFilter::ComparisonMinMagLinearMipPoint;
        desc.comparison = FwGpuComparison::LessEqual;
    }
    for (float& c : desc.borderColor) c = 0.0f;
    desc.minLod = 0.0f;
    desc.maxLod = FLT_MAX;
    return m_device->CreateSamplerState(desc);
}

// The object is built on the first call and shared by all callers. Its device stays null until
// Init, which is why the functions that create states test for it.
FwDirect3D* GetDirect3D()
{
    static FwDirect3D d3d;
    return &d3d;
}

}  // namespace fw
