#pragma once
// The GPU layer: factory, device, context, swap chain and the resources the graphics code
// draws with. It keeps the model the game's renderer was written for (resources made from
// descriptions, views of textures, immutable state objects, numbered slots, map/unmap,
// draws) and puts an OpenGL 3.3 core backend behind it (graphics/gl/). A null backend
// (graphics/null/) keeps every resource and binding but draws nothing, for runs that need the
// simulation and no pictures. Nothing outside graphics/ needs a GL header, and nothing in
// here names one.
//
// Objects
//   Every object is a shared reference (std::shared_ptr). Dropping the last reference
//   releases the GPU object; reset() is "Release". A reference kept after the device is
//   gone stays harmless: its destructor no longer touches the GPU.
//   A view keeps its texture alive; the context keeps what is bound to it alive.
//   Creation fails by returning null (nothing is thrown, nothing is printed, except a
//   shader's compile log on stderr, which is a bug in our own code).
//
// Slots (one set, shared by the vertex and the pixel stage)
//   constant buffer slot N  = uniform block binding N      (0 .. kGpuConstantSlots-1)
//   shader resource slot N  = texture unit N                (0 .. kGpuTextureSlots-1)
//   sampler slot N          = the sampler used by every texture that the shader's
//                             binding table ties to sampler N (s0 unless told otherwise)
//   An empty texture slot samples (0, 0, 0, 0); an empty sampler slot samples with the
//   default sampler (linear, clamp); an empty constant slot reads zeros.
//   A null state object sets the defaults of its description struct below.
//
// Coordinates
//   Clip space has z in [0, w] (near 0, far 1), y up; a viewport's (topLeftX, topLeftY) is
//   measured from the top-left corner of the render target. Texture rows are top row
//   first: initial data starts with the top row and v = 0 samples it. Matrices in constant
//   blocks are stored row by row; shaders declare blocks `layout(std140, row_major)` and
//   transform row vectors (`v * M`).
//
// Shaders
//   GLSL 330 bodies without a #version line (the backend adds it). The backend also
//   gives vertex shaders `vec4 FwClip(vec4 clipPos)`: assign gl_Position through it so the
//   [0, w] depth range holds on drivers without clip control.
//   Vertex inputs are named after their semantic: POSITION, TEXCOORD, NORMAL, COLOR,
//   TANGENT; a semantic index above 0 is appended (TEXCOORD1). The pixel shader's output
//   is `out vec4 SV_Target;`.
//   Uniform blocks and sampler uniforms get their slots from the binding table passed at
//   creation (the part an HLSL register(b7) / register(t0) annotation plays):
//     CreateVertexShader(fw::shaders::sprite_vs, {{"cbSprite", 0}, {"cbProjection", 1}});
//     CreatePixelShader(fw::shaders::model_ps, {{"g_baseTex", 0}, {"g_emissiveTex", 1}});
//   The tables of a vertex and a pixel shader are merged when the two are first drawn
//   together.
//   Cost on llvmpipe (the headless renderer): every change the pixel stage can see (a
//   constant block it reads, a texture, blend or depth state) rebuilds its state, measured
//   at about 0.3 ms a time. Per-draw values the pixel stage needs can travel as flat
//   varyings from the vertex stage (the sprite and effect shaders do). Writes that leave a
//   dynamic buffer unchanged never reach GL.
//
// Framework code rarely needs more than the helpers built on this layer: FwBuffer,
// FwTexture, FwConstantBlock (a block with its dirty flag), FwShaderProgram (vertex shader,
// input layout and pixel shader) and GetDirect3D()->m_device / m_context.
//
// Example: an indexed mesh with the 36-byte model vertex
//   FwGpuInputElement layout[] = {{"POSITION", 0, FwGpuFormat::Rgb32Float, 0},
//                                 {"TEXCOORD", 0, FwGpuFormat::Rg32Float, 12},
//                                 {"NORMAL", 0, FwGpuFormat::Rgb32Float, 20},
//                                 {"COLOR", 0, FwGpuFormat::Rgba8Unorm, 32}};
//   auto il = device.CreateInputLayout(layout, 4, *vs);
//   auto vb = device.CreateBuffer({bytes, FwGpuUsage::Default, kGpuBindVertexBuffer}, data);
//   auto ib = device.CreateBuffer({n * 4, FwGpuUsage::Default, kGpuBindIndexBuffer}, idx);
//   ctx.SetVertexShader(vs); ctx.SetPixelShader(ps); ctx.SetInputLayout(il);
//   ctx.SetVertexBuffer(vb, 36, 0); ctx.SetIndexBuffer(ib, FwGpuFormat::R32Uint, 0);
//   ctx.SetPrimitiveTopology(FwGpuTopology::TriangleList);
//   ctx.SetConstantBuffer(0, cbObject); ctx.SetShaderResource(0, baseColourView);
//   ctx.DrawIndexed(faceCount * 3, firstFace * 3, 0);

#include <array>
#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace fw {

class FwWindow;

constexpr uint32_t kGpuConstantSlots = 14;
constexpr uint32_t kGpuTextureSlots = 8;
constexpr uint32_t kGpuSamplerSlots = 8;

// ---------------------------------------------------------------- formats and flags

enum class FwGpuFormat : uint32_t {
    Unknown,
    Rgba8Unorm,   // textures, render targets, vertex colours (normalised)
    Rgba16Unorm,  // textures
    Rgba32Float,  // textures, vertex data
    Rgb32Float,   // vertex data
    Rg32Float,    // vertex data
    R32Float,     // textures, vertex data; the shader view of R32Typeless depth
    R8Unorm,      // textures
    R32Uint,      // index data
    R16Uint,      // index data
    // Depth textures are created typeless and viewed through the formats that follow each.
    R32Typeless,
    D32Float,
    R24G8Typeless,
    D24UnormS8Uint,
    R24UnormX8Typeless,
    R16Typeless,
    D16Unorm,
    R16Unorm,
};

// Bytes per texel or per vertex element; 0 for Unknown.
uint32_t FwGpuFormatBytes(FwGpuFormat format);
// Whether a vertex input may have this format (float32 x1..4, or four normalised bytes).
bool FwGpuIsVertexFormat(FwGpuFormat format);

// Bind flags, with the values the game's code has always used.
enum FwGpuBind : uint32_t {
    kGpuBindVertexBuffer = 0x1,
    kGpuBindIndexBuffer = 0x2,
    kGpuBindConstantBuffer = 0x4,
    kGpuBindShaderResource = 0x8,
    kGpuBindRenderTarget = 0x20,
    kGpuBindDepthStencil = 0x40,
};

// Default: GPU only, updated with UpdateSubresource. Immutable: needs initial data, never
// changes. Dynamic: mapped with WriteDiscard. Staging: CPU memory, mapped for read/write,
// never bound.
enum class FwGpuUsage : int { Default = 0, Immutable = 1, Dynamic = 2, Staging = 3 };

enum FwGpuCpuAccess : uint32_t { kGpuCpuWrite = 0x10000, kGpuCpuRead = 0x20000 };

enum class FwGpuMap { Read, Write, ReadWrite, WriteDiscard };

// ---------------------------------------------------------------- buffers

struct FwGpuBufferDesc {
    uint32_t byteWidth = 0;
    FwGpuUsage usage = FwGpuUsage::Default;
    uint32_t bindFlags = 0;
    uint32_t cpuAccessFlags = 0;
};

// Every backend refuses the same descriptions, so a run that needs no pictures fails
// where a drawing one would: no size, immutable without data, staging with bind flags,
// anything else without them.
bool FwGpuBufferDescValid(const FwGpuBufferDesc& desc, bool hasInitialData);

class FwGpuBuffer {
public:
    explicit FwGpuBuffer(const FwGpuBufferDesc& desc) : m_desc(desc) {}
    virtual ~FwGpuBuffer() = default;
    const FwGpuBufferDesc& Desc() const { return m_desc; }

private:
    FwGpuBufferDesc m_desc;
};

// ---------------------------------------------------------------- textures and views

enum FwGpuMisc : uint32_t { kGpuMiscTextureCube = 0x4 };

struct FwGpuTextureDesc {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t mipLevels = 0;  // 0 at creation: the full chain
    uint32_t arraySize = 0;
    FwGpuFormat format = FwGpuFormat::Unknown;
    uint32_t sampleCount = 0;
    uint32_t sampleQuality = 0;
    FwGpuUsage usage = FwGpuUsage::Default;
    uint32_t bindFlags = 0;
    uint32_t cpuAccessFlags = 0;
    uint32_t miscFlags = 0;
};

// One entry per mip level, most detailed first. rowPitch 0 means tightly packed; an entry
// with null data leaves its level undefined (GenerateMips fills it).
struct FwGpuSubresourceData {
    const void* data = nullptr;
    uint32_t rowPitch = 0;
};

// What every backend makes: 2D, one array slice, one sample, Default or Immutable (with
// data) usage, no CPU access, a colour format, or a depth format with the depth-stencil bind
// flag, sides up to maxSize (the backend's largest).
bool FwGpuTextureDescValid(const FwGpuTextureDesc& desc, bool hasInitialData, uint32_t maxSize);
uint32_t FwGpuFullMipCount(uint32_t width, uint32_t height);
// Row pitches of colour levels are whole texels and hold a row; desc has its real mip count.
bool FwGpuInitialDataValid(const FwGpuTextureDesc& desc, const FwGpuSubresourceData* data);

// Created 2D textures with array size 1; arrays, cubes, multisampling and dynamic or
// staging textures are refused (the game never makes them).
class FwGpuTexture2D {
public:
    explicit FwGpuTexture2D(const FwGpuTextureDesc& desc) : m_desc(desc) {}
    virtual ~FwGpuTexture2D() = default;
    // As created: mipLevels holds the real count.
    const FwGpuTextureDesc& Desc() const { return m_desc; }

private:
    FwGpuTextureDesc m_desc;
};
using FwGpuTextureRef = std::shared_ptr<FwGpuTexture2D>;

enum class FwGpuViewDimension { Unknown, Texture2D, Texture2DArray, TextureCube };

constexpr uint32_t kGpuAllMips = 0xffffffffu;

// One description for the three kinds of view; each kind reads the fields it has.
struct FwGpuViewDesc {
    FwGpuFormat format = FwGpuFormat::Unknown;
    FwGpuViewDimension dimension = FwGpuViewDimension::Texture2D;
    uint32_t mostDetailedMip = 0;  // shader view; the mip slice of the target views
    uint32_t mipLevels = kGpuAllMips;
    uint32_t firstArraySlice = 0;
    uint32_t arraySize = 1;
    uint32_t flags = 0;  // depth view: read-only flags (none supported; keep 0)
};

class FwGpuView {
public:
    FwGpuView(FwGpuTextureRef texture, const FwGpuViewDesc& desc)
        : m_texture(std::move(texture)), m_desc(desc)
    {
    }
    const FwGpuTextureRef& Texture() const { return m_texture; }
    const FwGpuViewDesc& Desc() const { return m_desc; }
    FwGpuFormat Format() const { return m_desc.format; }

private:
    FwGpuTextureRef m_texture;
    FwGpuViewDesc m_desc;
};

// Distinct types so that a depth view cannot be bound where a shader view belongs.
class FwGpuShaderResourceView : public FwGpuView {
public:
    using FwGpuView::FwGpuView;
};
class FwGpuRenderTargetView : public FwGpuView {
public:
    using FwGpuView::FwGpuView;
};
class FwGpuDepthStencilView : public FwGpuView {
public:
    using FwGpuView::FwGpuView;
};

// Which view format may look at a texture format. Typeless depth formats map as:
// R32Typeless -> D32Float / R32Float, R24G8Typeless -> D24UnormS8Uint / R24UnormX8Typeless,
// R16Typeless -> D16Unorm / R16Unorm. Other formats are viewed in their own format.
enum class FwGpuViewKind { ShaderResource, RenderTarget, DepthStencil };
bool FwGpuViewFormatFits(FwGpuFormat textureFormat, FwGpuFormat viewFormat, FwGpuViewKind kind);
// The texture has the kind's bind flag, the view is Texture2D and its format fits.
bool FwGpuViewFits(const FwGpuTextureRef& texture, const FwGpuViewDesc& desc, FwGpuViewKind kind);

// ---------------------------------------------------------------- state objects

enum class FwGpuBlend {
    Zero,
    One,
    SrcColor,
    InvSrcColor,
    SrcAlpha,
    InvSrcAlpha,
    DestAlpha,
    InvDestAlpha,
    DestColor,
    InvDestColor,
    BlendFactor,
    InvBlendFactor,
};
enum class FwGpuBlendOp { Add, Subtract, RevSubtract, Min, Max };
enum FwGpuColorWrite : uint8_t {
    kGpuWriteRed = 1,
    kGpuWriteGreen = 2,
    kGpuWriteBlue = 4,
    kGpuWriteAlpha = 8,
    kGpuWriteAll = 15,
};

// Render target 0 only (there is one colour target); the defaults are "no blending".
struct FwGpuBlendDesc {
    bool alphaToCoverage = false;
    bool blendEnable = false;
    FwGpuBlend srcBlend = FwGpuBlend::One;
    FwGpuBlend destBlend = FwGpuBlend::Zero;
    FwGpuBlendOp blendOp = FwGpuBlendOp::Add;
    FwGpuBlend srcBlendAlpha = FwGpuBlend::One;
    FwGpuBlend destBlendAlpha = FwGpuBlend::Zero;
    FwGpuBlendOp blendOpAlpha = FwGpuBlendOp::Add;
    uint8_t writeMask = kGpuWriteAll;
};

enum class FwGpuComparison {
    Never,
    Less,
    Equal,
    LessEqual,
    Greater,
    NotEqual,
    GreaterEqual,
    Always
};

// No stencil: the game never tests it.
struct FwGpuDepthStencilDesc {
    bool depthEnable = true;
    bool depthWrite = true;
    FwGpuComparison depthFunc = FwGpuComparison::Less;
};

enum class FwGpuFill { Solid, Wireframe };
enum class FwGpuCull { None, Front, Back };

struct FwGpuRasterizerDesc {
    FwGpuFill fill = FwGpuFill::Solid;
    FwGpuCull cull = FwGpuCull::Back;
    bool frontCounterClockwise = false;  // false: clockwise on screen is the front
    int depthBias = 0;
    float depthBiasClamp = 0.0f;  // not applied
    float slopeScaledDepthBias = 0.0f;
    bool depthClipEnable = true;
    bool scissorEnable = false;
    bool multisampleEnable = false;      // not applied (single-sampled targets)
    bool antialiasedLineEnable = false;  // not applied
};

enum class FwGpuFilter {
    MinMagMipPoint,
    MinMagMipLinear,
    Anisotropic,
    ComparisonMinMagLinearMipPoint
};
enum class FwGpuAddress { Wrap, Mirror, Clamp, Border };

struct FwGpuSamplerDesc {
    FwGpuFilter filter = FwGpuFilter::MinMagMipLinear;
    FwGpuAddress addressU = FwGpuAddress::Clamp;
    FwGpuAddress addressV = FwGpuAddress::Clamp;
    FwGpuAddress addressW = FwGpuAddress::Clamp;
    float mipLodBias = 0.0f;
    uint32_t maxAnisotropy = 1;  // used with Anisotropic (clamped to what the driver has)
    FwGpuComparison comparison = FwGpuComparison::Never;  // used with the comparison filter
    float borderColor[4] = {1, 1, 1, 1};
    float minLod = -FLT_MAX;
    float maxLod = FLT_MAX;
};

template <class Desc>
class FwGpuState {
public:
    explicit FwGpuState(const Desc& desc) : m_desc(desc) {}
    virtual ~FwGpuState() = default;
    const Desc& GetDesc() const { return m_desc; }

private:
    Desc m_desc;
};
using FwGpuBlendState = FwGpuState<FwGpuBlendDesc>;
using FwGpuDepthStencilState = FwGpuState<FwGpuDepthStencilDesc>;
using FwGpuRasterizerState = FwGpuState<FwGpuRasterizerDesc>;
using FwGpuSamplerState = FwGpuState<FwGpuSamplerDesc>;

// ---------------------------------------------------------------- shaders and input

enum class FwGpuStage { Vertex, Pixel };

// A uniform block or a sampler uniform and its slot; for a sampler also the sampler slot.
struct FwGpuBinding {
    std::string name;
    uint32_t slot = 0;
    uint32_t sampler = 0;
};

class FwGpuShader {
public:
    explicit FwGpuShader(FwGpuStage stage) : m_stage(stage) {}
    virtual ~FwGpuShader() = default;
    FwGpuStage Stage() const { return m_stage; }

private:
    FwGpuStage m_stage;
};

// The vertex inputs a layout may name, in a fixed order (a backend may number them by it).
struct FwGpuSemantic {
    const char* name;
    uint32_t index;
};
constexpr FwGpuSemantic kGpuSemantics[] = {
    {"POSITION", 0}, {"TEXCOORD", 0}, {"NORMAL", 0}, {"COLOR", 0},
    {"TANGENT", 0},  {"TEXCOORD", 1}, {"COLOR", 1},
};
// Its place in kGpuSemantics, or -1.
int FwGpuSemanticSlot(const std::string& semantic, uint32_t index);

// One vertex buffer (slot 0), per-vertex data.
struct FwGpuInputElement {
    const char* semantic = "";
    uint32_t semanticIndex = 0;
    FwGpuFormat format = FwGpuFormat::Unknown;
    uint32_t offset = 0;
};

class FwGpuInputLayout {
public:
    struct Element {
        std::string semantic;
        uint32_t semanticIndex;
        FwGpuFormat format;
        uint32_t offset;
    };
    explicit FwGpuInputLayout(std::vector<Element> elements) : m_elements(std::move(elements)) {}
    const std::vector<Element>& Elements() const { return m_elements; }

private:
    std::vector<Element> m_elements;
};

// A layout is plain data in every backend: checked here, null where CreateInputLayout is.
std::shared_ptr<FwGpuInputLayout> FwGpuMakeInputLayout(const FwGpuInputElement* elements,
                                                       size_t count, const FwGpuShader& vs);

enum class FwGpuTopology { PointList, LineList, LineStrip, TriangleList, TriangleStrip };

struct FwGpuViewport {
    float topLeftX = 0, topLeftY = 0, width = 0, height = 0;
    float minDepth = 0, maxDepth = 1;
};

enum FwGpuClear : uint32_t { kGpuClearDepth = 1, kGpuClearStencil = 2 };

using FwGpuBufferRef = std::shared_ptr<FwGpuBuffer>;
using FwGpuSrvRef = std::shared_ptr<FwGpuShaderResourceView>;
using FwGpuRtvRef = std::shared_ptr<FwGpuRenderTargetView>;
using FwGpuDsvRef = std::shared_ptr<FwGpuDepthStencilView>;
using FwGpuBlendStateRef = std::shared_ptr<FwGpuBlendState>;
using FwGpuDepthStencilStateRef = std::shared_ptr<FwGpuDepthStencilState>;
using FwGpuRasterizerStateRef = std::shared_ptr<FwGpuRasterizerState>;
using FwGpuSamplerStateRef = std::shared_ptr<FwGpuSamplerState>;
using FwGpuShaderRef = std::shared_ptr<FwGpuShader>;
using FwGpuInputLayoutRef = std::shared_ptr<FwGpuInputLayout>;

// Counters for tests and benchmarks.
struct FwGpuStats {
    uint64_t draws = 0;
    uint64_t bufferWrites = 0;  // unmaps of dynamic buffers and buffer updates
    uint64_t bytesWritten = 0;
    uint64_t buffersCreated = 0;
    uint64_t texturesCreated = 0;
    // What the GL renderer's pixel stage sees change: programs, blend, depth and raster
    // state, textures, samplers and constant block bindings (the null backend counts none).
    uint64_t stateChanges = 0;
};

// ---------------------------------------------------------------- device

// Makes resources. Valid while the factory's window (GL: its context) lives.
class FwGpuDevice {
public:
    virtual ~FwGpuDevice() = default;

    // Immutable buffers need initial data; a staging buffer has no bind flags.
    virtual FwGpuBufferRef CreateBuffer(const FwGpuBufferDesc& desc, const void* initialData) = 0;
    // initialData: null, or one entry per mip level (see FwGpuSubresourceData).
    virtual FwGpuTextureRef CreateTexture2D(const FwGpuTextureDesc& desc,
                                            const FwGpuSubresourceData* initialData) = 0;
    // Null when the texture lacks the bind flag, the format does not fit
    // (FwGpuViewFormatFits) or the dimension is not Texture2D.
    virtual FwGpuSrvRef CreateShaderResourceView(const FwGpuTextureRef& texture,
                                                 const FwGpuViewDesc& desc) = 0;
    virtual FwGpuRtvRef CreateRenderTargetView(const FwGpuTextureRef& texture,
                                               const FwGpuViewDesc& desc) = 0;
    virtual FwGpuDsvRef CreateDepthStencilView(const FwGpuTextureRef& texture,
                                               const FwGpuViewDesc& desc) = 0;

    virtual FwGpuBlendStateRef CreateBlendState(const FwGpuBlendDesc& desc) = 0;
    virtual FwGpuDepthStencilStateRef CreateDepthStencilState(
        const FwGpuDepthStencilDesc& desc) = 0;
    virtual FwGpuRasterizerStateRef CreateRasterizerState(const FwGpuRasterizerDesc& desc) = 0;
    virtual FwGpuSamplerStateRef CreateSamplerState(const FwGpuSamplerDesc& desc) = 0;

    // Null when the source does not compile (the log goes to stderr).
    virtual FwGpuShaderRef CreateVertexShader(const char* source,
                                              std::vector<FwGpuBinding> bindings) = 0;
    virtual FwGpuShaderRef CreatePixelShader(const char* source,
                                             std::vector<FwGpuBinding> bindings) = 0;
    // Null for an unknown semantic, a format that is not vertex data, or a shader that is not
    // a vertex shader.
    virtual FwGpuInputLayoutRef CreateInputLayout(const FwGpuInputElement* elements, size_t count,
                                                  const FwGpuShader& vertexShader) = 0;
};

// ---------------------------------------------------------------- context

// Binds, clears, maps and draws. What is bound stays bound until replaced.
class FwGpuContext {
public:
    virtual ~FwGpuContext() = default;

    // Output
    virtual void SetRenderTargets(const FwGpuRtvRef& rtv, const FwGpuDsvRef& dsv) = 0;
    virtual void GetRenderTargets(FwGpuRtvRef& rtv, FwGpuDsvRef& dsv) const = 0;
    // factor null means (1, 1, 1, 1); the sample mask has no effect on single-sampled targets.
    virtual void SetBlendState(const FwGpuBlendStateRef& state, const float factor[4],
                               uint32_t sampleMask) = 0;
    virtual FwGpuBlendStateRef GetBlendState() const = 0;
    virtual void SetDepthStencilState(const FwGpuDepthStencilStateRef& state,
                                      uint32_t stencilRef) = 0;
    virtual void GetDepthStencilState(FwGpuDepthStencilStateRef& state,
                                      uint32_t& stencilRef) const = 0;

    // Rasterizer
    virtual void SetViewport(const FwGpuViewport& viewport) = 0;
    virtual FwGpuViewport GetViewport() const = 0;
    // Pixels from the top-left corner; used when the rasterizer state enables scissoring.
    virtual void SetScissorRect(int left, int top, int right, int bottom) = 0;
    virtual void SetRasterizerState(const FwGpuRasterizerStateRef& state) = 0;
    virtual FwGpuRasterizerStateRef GetRasterizerState() const = 0;

    // Input
    virtual void SetInputLayout(const FwGpuInputLayoutRef& layout) = 0;
    virtual void SetVertexBuffer(const FwGpuBufferRef& buffer, uint32_t stride,
                                 uint32_t offset) = 0;
    // format: R32Uint or R16Uint.
    virtual void SetIndexBuffer(const FwGpuBufferRef& buffer, FwGpuFormat format,
                                uint32_t offset) = 0;
    virtual void SetPrimitiveTopology(FwGpuTopology topology) = 0;

    // Shaders and their resources
    virtual void SetVertexShader(const FwGpuShaderRef& shader) = 0;
    virtual void SetPixelShader(const FwGpuShaderRef& shader) = 0;
    virtual void SetConstantBuffer(uint32_t slot, const FwGpuBufferRef& buffer) = 0;
    // Views and samplers are only kept here; a backend binds them when it draws.
    // Slots out of range are ignored and read back empty.
    void SetShaderResource(uint32_t slot, const FwGpuSrvRef& view)
    {
        if (slot < kGpuTextureSlots) m_views[slot] = view;
    }
    FwGpuSrvRef GetShaderResource(uint32_t slot) const
    {
        return slot < kGpuTextureSlots ? m_views[slot] : nullptr;
    }
    void SetSampler(uint32_t slot, const FwGpuSamplerStateRef& sampler)
    {
        if (slot < kGpuSamplerSlots) m_samplers[slot] = sampler;
    }
    FwGpuSamplerStateRef GetSampler(uint32_t slot) const
    {
        return slot < kGpuSamplerSlots ? m_samplers[slot] : nullptr;
    }

    // Clears ignore the blend write mask, the depth write switch and the scissor.
    virtual void ClearRenderTargetView(const FwGpuRtvRef& rtv, const float rgba[4]) = 0;
    virtual void ClearDepthStencilView(const FwGpuDsvRef& dsv, uint32_t clearFlags, float depth,
                                       uint8_t stencil) = 0;

    // Dynamic buffers map with WriteDiscard (write the whole buffer; treat the old contents
    // as lost), staging buffers with anything; other combinations return null. Every Map is
    // paired with an Unmap.
    virtual void* Map(const FwGpuBufferRef& buffer, FwGpuMap type) = 0;
    virtual void Unmap(const FwGpuBufferRef& buffer) = 0;
    // Default-usage buffers: replaces the first byteCount bytes.
    virtual void UpdateSubresource(const FwGpuBufferRef& buffer, const void* data,
                                   uint32_t byteCount) = 0;
    virtual void GenerateMips(const FwGpuSrvRef& view) = 0;

    // Read-backs for screenshots and tests (they wait for the GPU).
    virtual bool ReadBuffer(const FwGpuBufferRef& buffer, std::vector<uint8_t>& bytes) = 0;
    // Rgba8Unorm textures only; rows top first.
    virtual bool ReadTexture(const FwGpuTextureRef& texture, std::vector<uint8_t>& rgba) = 0;

    // Draws skip silently without both shaders or when they fail to link.
    virtual void Draw(uint32_t vertexCount, uint32_t startVertex) = 0;
    virtual void DrawIndexed(uint32_t indexCount, uint32_t startIndex, int32_t baseVertex) = 0;
    // Waits until the GPU has finished everything issued.
    virtual void Finish() = 0;

    virtual const FwGpuStats& Stats() const = 0;

protected:
    std::array<FwGpuSrvRef, kGpuTextureSlots> m_views;
    std::array<FwGpuSamplerStateRef, kGpuSamplerSlots> m_samplers;
};

// ---------------------------------------------------------------- swap chain and factory

struct FwGpuSwapChainDesc {
    uint32_t width = 0;
    uint32_t height = 0;
    FwGpuFormat format = FwGpuFormat::Rgba8Unorm;
    uint32_t bufferUsage = kGpuBindRenderTarget | kGpuBindShaderResource;
    uint32_t bufferCount = 2;
};

// The back buffer's description; false for a format or usage no backend makes.
bool FwGpuBackBufferDesc(const FwGpuSwapChainDesc& desc, FwGpuTextureDesc& out);

// Present's flag for a picture drawn straight into the window buffer: shown as it is.
constexpr uint32_t kGpuPresentWindowBuffer = 1;

// The back buffer is a texture of the swap chain's size whatever the window's size;
// Present shows it stretched over the window's drawable area.
class FwGpuSwapChain {
public:
    virtual ~FwGpuSwapChain() = default;
    // Buffer 0 is the back buffer; other indices give null.
    virtual FwGpuTextureRef GetBuffer(uint32_t index) = 0;
    // Where a backend offers it, the window's own picture while the window shows exactly
    // the back buffer's size, else null: a colour target to draw a whole picture into (no
    // depth, never sampled) and read back like the back buffer, sparing Present its copy
    // (kGpuPresentWindowBuffer).
    virtual FwGpuTextureRef GetWindowBuffer() { return nullptr; }
    // The window's swap interval (0) applies; flags: 0 or kGpuPresentWindowBuffer.
    virtual void Present(uint32_t syncInterval, uint32_t flags) = 0;
};

class FwGpuFactory {
public:
    virtual ~FwGpuFactory() = default;
    // GL: creates the window's context (3.3 core or later) if needed; false when there is
    // none. Null: always succeeds.
    virtual bool CreateDevice(bool debug, std::unique_ptr<FwGpuDevice>& device,
                              std::unique_ptr<FwGpuContext>& context) = 0;
    virtual std::unique_ptr<FwGpuSwapChain> CreateSwapChain(FwGpuDevice& device,
                                                            const FwGpuSwapChainDesc& desc) = 0;
    // After CreateDevice failed: the version the machine offers ("3.0") when it is too old,
    // empty when there is no OpenGL at all.
    virtual std::string FoundApiVersion() const { return {}; }
};

// OpenGl draws into the window. Null draws nothing and needs neither a GL context nor an
// open window: reads of textures give zeros (a screenshot is transparent black), buffers
// hold their bytes, states and bindings read back as set, draws are counted.
enum class FwGpuBackend { OpenGl, Null };

// Gives nothing for OpenGl without an open window.
std::unique_ptr<FwGpuFactory> FwCreateGpuFactory(FwWindow& window,
                                                 FwGpuBackend backend = FwGpuBackend::OpenGl);

}  // namespace fw
