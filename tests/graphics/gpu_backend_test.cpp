// The null backend stands in for the GL one in runs that need no pictures, so each test here
// runs on both and expects the same answers.

#include <cstring>
#include <numeric>

#include "tests/graphics/gpu_fixture.h"

namespace fw::test {
namespace {

std::vector<uint8_t> Iota(size_t count, uint8_t first)
{
    std::vector<uint8_t> bytes(count);
    std::iota(bytes.begin(), bytes.end(), first);
    return bytes;
}

// Usage, CPU access and misc flags stay at the descriptor's own defaults; the cases that need
// others set them through the overload below.
FwGpuTextureDesc Tex(uint32_t w, uint32_t h, uint32_t mips, FwGpuFormat format,
                     uint32_t bind = kGpuBindShaderResource)
{
    FwGpuTextureDesc d;
    d.width = w;
    d.height = h;
    d.mipLevels = mips;
    d.arraySize = 1;
    d.format = format;
    d.sampleCount = 1;
    d.bindFlags = bind;
    return d;
}

// Starts from a plain 4x4 colour texture with one level and lets the caller change a field, so
// that a refusal can be put down to that field alone.
template <class Change>
FwGpuTextureDesc Tex(Change change)
{
    FwGpuTextureDesc d = Tex(4, 4, 1, FwGpuFormat::Rgba8Unorm);
    change(d);
    return d;
}

// Each test runs once per backend listed at the end. The renderer and shader manager are shared by
// the whole process, so they are started and released around every test, and no binding or count
// carries over.
class GpuBackendTest : public testing::TestWithParam<FwGpuBackend> {
protected:
    void SetUp() override
    {
        std::string error;
        // When this fails, the test body is skipped but TearDown still runs, so both Release calls
        // must also cope with a renderer that did not start.
        ASSERT_TRUE(GetDirect3D()->Init(SharedWindow(), 1280, 720, false, error, GetParam()))
            << error;
        GetShaderManager()->Init();
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse, so the shader manager lets go of its resources while the device
        // still exists.
        GetShaderManager()->Release();
        GetDirect3D()->Release();
    }
    FwGpuDevice& Device() { return *GetDirect3D()->m_device; }
    FwGpuContext& Context() { return *GetDirect3D()->m_context; }
    std::vector<uint8_t> Read(const FwGpuBufferRef& buffer)
    {
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(Context().ReadBuffer(buffer, bytes));
        return bytes;
    }
};

TEST_P(GpuBackendTest, TexturesAndBuffersAreMadeOrRefusedAlike)
{
    // 64 bytes: four rows of four texels at 4 bytes each, enough for level 0 of the 4x4 cases.
    const std::vector<uint8_t> texels = Iota(4 * 4 * 4, 0);
    struct TextureCase {
        const char* what;
        FwGpuTextureDesc desc;
        // A row of four texels takes 16 bytes. A pitch of 18 is no multiple of the 4-byte texel,
        // and 12 has room for three texels only, so both are refused.
        uint32_t rowPitch;  // with initial data for level 0 when not 0
        // The level count expected after creation, which can differ from the one asked for: 8x4
        // halves to 4x2, 2x1 and 1x1, so its chain has 4 levels. Asking for 0 gives all 4, and
        // asking for 10 is cut to 4.
        uint32_t mips;      // 0: refused
    } textures[] = {
        {"full chain", Tex(8, 4, 0, FwGpuFormat::Rgba8Unorm), 0, 4},
        {"more levels than the chain", Tex(8, 4, 10, FwGpuFormat::Rgba8Unorm), 0, 4},
        {"render target", Tex(1280, 720, 1, FwGpuFormat::Rgba8Unorm, kGpuBindRenderTarget), 0, 1},
        {"typeless depth", Tex(16, 16, 1, FwGpuFormat::R32Typeless, kGpuBindDepthStencil), 0, 1},
        {"float texel", Tex(1, 1, 1, FwGpuFormat::Rgba32Float), 0, 1},
        {"immutable with data", Tex([](auto& d) { d.usage = FwGpuUsage::Immutable; }), 16, 1},
        {"immutable without data", Tex([](auto& d) { d.usage = FwGpuUsage::Immutable; }), 0, 0},
        {"depth format without the depth flag", Tex(16, 16, 1, FwGpuFormat::D32Float), 0, 0},
        {"colour format with the depth flag",
         Tex(16, 16, 1, FwGpuFormat::Rgba8Unorm, kGpuBindDepthStencil), 0, 0},
        {"index format", Tex(4, 4, 1, FwGpuFormat::R32Uint), 0, 0},
        {"no height", Tex(4, 0, 1, FwGpuFormat::Rgba8Unorm), 0, 0},
        {"array", Tex([](auto& d) { d.arraySize = 2; }), 0, 0},
        {"cube", Tex([](auto& d) { d.miscFlags = kGpuMiscTextureCube; }), 0, 0},
        {"multisampled", Tex([](auto& d) { d.sampleCount = 4; }), 0, 0},
        {"dynamic", Tex([](auto& d) { d.usage = FwGpuUsage::Dynamic; }), 0, 0},
        {"CPU readable", Tex([](auto& d) { d.cpuAccessFlags = kGpuCpuRead; }), 0, 0},
        {"pitch not whole texels", Tex(4, 4, 1, FwGpuFormat::Rgba8Unorm), 18, 0},
        {"pitch shorter than a row", Tex(4, 4, 1, FwGpuFormat::Rgba8Unorm), 12, 0},
    };
    for (const TextureCase& c : textures) {
        const FwGpuSubresourceData level0{texels.data(), c.rowPitch};
        FwGpuTextureRef texture = Device().CreateTexture2D(c.desc, c.rowPitch ? &level0 : nullptr);
        ASSERT_EQ(texture != nullptr, c.mips != 0) << c.what;
        // A refusal that was expected has no descriptor to check.
        if (!texture) continue;
        EXPECT_EQ(texture->Desc().mipLevels, c.mips) << c.what;
        EXPECT_EQ(texture->Desc().width, c.desc.width) << c.what;
        EXPECT_EQ(texture->Desc().format, c.desc.format) << c.what;
    }

    // The descriptor lists size, usage, bind flags and CPU access. An immutable buffer needs its
    // data at creation, a staging buffer takes no bind flags, and a default buffer must have at
    // least one.
    struct BufferCase {
        const char* what;
        FwGpuBufferDesc desc;
        bool withData, made;
    } buffers[] = {
        {"dynamic constants", {16, FwGpuUsage::Dynamic, kGpuBindConstantBuffer}, false, true},
        {"immutable vertices", {12, FwGpuUsage::Immutable, kGpuBindVertexBuffer}, true, true},
        {"staging", {8, FwGpuUsage::Staging, 0, kGpuCpuRead}, false, true},
        {"no bytes", {0, FwGpuUsage::Default, kGpuBindVertexBuffer}, false, false},
        {"immutable without data", {12, FwGpuUsage::Immutable, kGpuBindIndexBuffer}, false, false},
        {"staging bound", {8, FwGpuUsage::Staging, kGpuBindVertexBuffer}, false, false},
        {"default unbound", {8, FwGpuUsage::Default, 0}, false, false},
    };
    for (const BufferCase& c : buffers) {
        // Taken anew for each case, so that a refused buffer shows as a difference of 0 whatever
        // the earlier cases created.
        const uint64_t before = Context().Stats().buffersCreated;
        FwGpuBufferRef buffer = Device().CreateBuffer(c.desc, c.withData ? texels.data() : nullptr);
        EXPECT_EQ(buffer != nullptr, c.made) << c.what;
        EXPECT_EQ(Context().Stats().buffersCreated - before, c.made ? 1u : 0u) << c.what;
        if (buffer) {
            EXPECT_EQ(buffer->Desc().byteWidth, c.desc.byteWidth) << c.what;
        }
    }
}

TEST_P(GpuBackendTest, ViewsAndLayoutsAreMadeOrRefusedAlike)
{
    // A typeless texture leaves the reading of its 32 bits to the view: R32Float when a shader
    // samples it, D32Float when it serves as the depth buffer. Both bind flags are needed for the
    // two views to be made.
    const FwGpuTextureRef depth = Device().CreateTexture2D(
        Tex(16, 16, 1, FwGpuFormat::R32Typeless, kGpuBindDepthStencil | kGpuBindShaderResource),
        nullptr);
    const FwGpuTextureRef colour =
        Device().CreateTexture2D(Tex(4, 4, 1, FwGpuFormat::Rgba8Unorm), nullptr);
    ASSERT_TRUE(depth && colour);
    auto view = [](FwGpuFormat format, FwGpuViewDimension dimension) {
        FwGpuViewDesc d;
        d.format = format;
        d.dimension = dimension;
        return d;
    };
    const auto flat = FwGpuViewDimension::Texture2D;
    EXPECT_TRUE(Device().CreateShaderResourceView(depth, view(FwGpuFormat::R32Float, flat)));
    EXPECT_TRUE(Device().CreateDepthStencilView(depth, view(FwGpuFormat::D32Float, flat)));
    // The refusals, in order: a depth format for sampling, a render target view of a texture
    // without that bind flag, and a cube view of a flat texture.
    EXPECT_FALSE(Device().CreateShaderResourceView(depth, view(FwGpuFormat::D32Float, flat)));
    EXPECT_FALSE(Device().CreateRenderTargetView(depth, view(FwGpuFormat::R32Float, flat)));
    EXPECT_FALSE(Device().CreateShaderResourceView(
        depth, view(FwGpuFormat::R32Float, FwGpuViewDimension::TextureCube)));
    // This texture was made with the shader resource flag only, so the matching format is not
    // enough for a render target view.
    EXPECT_FALSE(Device().CreateRenderTargetView(colour, view(FwGpuFormat::Rgba8Unorm, flat)));
    const FwGpuSrvRef srv =
        Device().CreateShaderResourceView(colour, view(FwGpuFormat::Rgba8Unorm, flat));
    ASSERT_TRUE(srv);
    EXPECT_EQ(srv->Texture(), colour);

    // The inputs carry the names of the semantics, which is how the layout below finds them.
    // FwClip is not defined in this source, so the device has to supply it.
    const FwGpuShaderRef vs = Device().CreateVertexShader(
        "in vec3 POSITION; in vec4 COLOR; void main() { gl_Position = FwClip(vec4(POSITION, 1)); }",
        {});
    const FwGpuShaderRef ps =
        Device().CreatePixelShader("out vec4 SV_Target; void main() { SV_Target = vec4(1); }", {});
    ASSERT_TRUE(vs && ps);
    EXPECT_EQ(vs->Stage(), FwGpuStage::Vertex);
    EXPECT_EQ(ps->Stage(), FwGpuStage::Pixel);
    // POSITION takes three floats, 12 bytes, so COLOR starts at offset 12. Its four bytes feed a
    // vec4 input.
    const FwGpuInputElement good[] = {{"POSITION", 0, FwGpuFormat::Rgb32Float, 0},
                                      {"COLOR", 0, FwGpuFormat::Rgba8Unorm, 12}};
    const FwGpuInputLayoutRef layout = Device().CreateInputLayout(good, 2, *vs);
    ASSERT_TRUE(layout);
    ASSERT_EQ(layout->Elements().size(), 2u);
    EXPECT_EQ(layout->Elements()[1].semantic, "COLOR");
    EXPECT_EQ(layout->Elements()[1].offset, 12u);
    // Three layouts to refuse, with one element each: the semantic BINORMAL, TEXCOORD with the
    // semantic index 2, and POSITION in a format meant for indices.
    const FwGpuInputElement unknown[] = {{"BINORMAL", 0, FwGpuFormat::Rgb32Float, 0}};
    const FwGpuInputElement thirdSet[] = {{"TEXCOORD", 2, FwGpuFormat::Rg32Float, 0}};
    const FwGpuInputElement indexData[] = {{"POSITION", 0, FwGpuFormat::R32Uint, 0}};
    EXPECT_FALSE(Device().CreateInputLayout(unknown, 1, *vs));
    EXPECT_FALSE(Device().CreateInputLayout(thirdSet, 1, *vs));
    EXPECT_FALSE(Device().CreateInputLayout(indexData, 1, *vs));
    // The same elements passed with the vertex shader, so the shader's stage is what gets them
    // refused.
    EXPECT_FALSE(Device().CreateInputLayout(good, 2, *ps));
}

TEST_P(GpuBackendTest, BufferBytesRoundTripThroughMapsAndUpdates)
{
    const std::vector<uint8_t> first = Iota(32, 100), second = Iota(32, 1);
    // Taken before the first buffer is made, so the totals at the end also show that initial data
    // does not count as a write.
    const FwGpuStats before = Context().Stats();

    const FwGpuBufferRef dynamic = Device().CreateBuffer(
        {32, FwGpuUsage::Dynamic, kGpuBindVertexBuffer, kGpuCpuWrite}, first.data());
    ASSERT_TRUE(dynamic);
    EXPECT_EQ(Read(dynamic), first);
    // The refused map must not leave the buffer mapped, or the WriteDiscard that follows would
    // fail too.
    EXPECT_EQ(Context().Map(dynamic, FwGpuMap::Write), nullptr);  // dynamic maps discard
    void* p = Context().Map(dynamic, FwGpuMap::WriteDiscard);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Context().Map(dynamic, FwGpuMap::WriteDiscard), nullptr);  // already mapped
    std::memcpy(p, second.data(), 32);
    Context().Unmap(dynamic);
    EXPECT_EQ(Read(dynamic), second);

    const FwGpuBufferRef fixed =
        Device().CreateBuffer({32, FwGpuUsage::Default, kGpuBindVertexBuffer}, first.data());
    ASSERT_TRUE(fixed);
    // A default buffer cannot be mapped; its bytes change through UpdateSubresource.
    EXPECT_EQ(Context().Map(fixed, FwGpuMap::WriteDiscard), nullptr);
    // Only the first 8 bytes change: the buffer then holds 1 to 8, followed by the old 108 to 131.
    Context().UpdateSubresource(fixed, second.data(), 8);
    std::vector<uint8_t> expected = first;
    std::copy_n(second.begin(), 8, expected.begin());
    EXPECT_EQ(Read(fixed), expected);

    const FwGpuBufferRef staging =
        Device().CreateBuffer({8, FwGpuUsage::Staging, 0, kGpuCpuRead | kGpuCpuWrite}, nullptr);
    ASSERT_TRUE(staging);
    // Staging memory takes a ReadWrite map, unlike the dynamic buffer above, which accepts only a
    // discarding one.
    p = Context().Map(staging, FwGpuMap::ReadWrite);
    ASSERT_NE(p, nullptr);
    std::memcpy(p, second.data(), 8);
    Context().Unmap(staging);
    EXPECT_EQ(Read(staging), std::vector<uint8_t>(second.begin(), second.begin() + 8));

    // One dynamic unmap and one update, whatever the backend does with them.
    EXPECT_EQ(Context().Stats().bufferWrites - before.bufferWrites, 2u);
    // The dynamic unmap counts the whole 32 bytes and the update its 8. The 8 bytes written
    // through the staging map are left out of both totals.
    EXPECT_EQ(Context().Stats().bytesWritten - before.bytesWritten, 32u + 8u);
}

TEST_P(GpuBackendTest, BindingsReadBackAsSet)
{
    FwDirect3D& d3d = *GetDirect3D();
    FwGpuContext& ctx = Context();
    // What Init fixed.
    ASSERT_TRUE(ctx.GetBlendState());
    EXPECT_EQ(ctx.GetBlendState()->GetDesc().srcBlend, FwGpuBlend::SrcAlpha);
    EXPECT_EQ(ctx.GetViewport().width, 1280.0f);
    FwGpuRtvRef rtv;
    FwGpuDsvRef dsv;
    // Both handles must be the very views that the renderer holds, not equal copies.
    ctx.GetRenderTargets(rtv, dsv);
    EXPECT_EQ(rtv, d3d.m_backBuffer->m_rtv);
    EXPECT_EQ(dsv, d3d.m_depthBuffer->m_dsv);

    const FwGpuBlendStateRef blend = d3d.CreateBlendState(BlendMode::Add);
    const float factor[4] = {0, 0, 0, 0};
    ctx.SetBlendState(blend, factor, 0xffffffffu);
    EXPECT_EQ(ctx.GetBlendState(), blend);
    const FwGpuDepthStencilStateRef depth = d3d.CreateDepthStencilState(true, false);
    // The reference value is 3 because the variable that receives it starts at 0, so a getter that
    // writes nothing is noticed.
    ctx.SetDepthStencilState(depth, 3);
    FwGpuDepthStencilStateRef gotDepth;
    uint32_t stencilRef = 0;
    ctx.GetDepthStencilState(gotDepth, stencilRef);
    EXPECT_EQ(gotDepth, depth);
    EXPECT_EQ(stencilRef, 3u);
    const FwGpuRasterizerStateRef raster =
        d3d.CreateRasterizerState(FwGpuCull::Front, FwGpuFill::Wireframe, false, true);
    ctx.SetRasterizerState(raster);
    EXPECT_EQ(ctx.GetRasterizerState(), raster);
    EXPECT_EQ(ctx.GetRasterizerState()->GetDesc().fill, FwGpuFill::Wireframe);
    // Each field has a different value, so a getter that mixes two of them up fails.
    const FwGpuViewport viewport{10, 20, 300, 200, 0.25f, 0.75f};
    ctx.SetViewport(viewport);
    EXPECT_EQ(ctx.GetViewport().topLeftY, 20.0f);
    EXPECT_EQ(ctx.GetViewport().maxDepth, 0.75f);

    const FwGpuSamplerStateRef sampler =
        d3d.CreateSamplerState(SamplerFilter::Point, 1, SamplerAddress::Clamp, false);
    // The last valid slot is one below the count. Filling it shows that the whole range can be
    // used.
    ctx.SetSampler(kGpuSamplerSlots - 1, sampler);
    ctx.SetShaderResource(kGpuTextureSlots - 1, d3d.m_whiteTexture->m_srv);
    EXPECT_EQ(ctx.GetSampler(kGpuSamplerSlots - 1), sampler);
    EXPECT_EQ(ctx.GetShaderResource(kGpuTextureSlots - 1), d3d.m_whiteTexture->m_srv);
    ctx.SetSampler(kGpuSamplerSlots, sampler);  // past the last slot: ignored
    ctx.SetShaderResource(kGpuTextureSlots, d3d.m_whiteTexture->m_srv);
    // Reading past the last slot gives null, not a neighbour's binding.
    EXPECT_EQ(ctx.GetSampler(kGpuSamplerSlots), nullptr);
    EXPECT_EQ(ctx.GetShaderResource(kGpuTextureSlots), nullptr);
}

// Tests and benchmarks count draws; a draw that GL would skip is not counted on either.
TEST_P(GpuBackendTest, DrawsAreCountedOnlyWhenTheyWouldDraw)
{
    FwGpuContext& ctx = Context();
    auto draws = [&] { return ctx.Stats().draws; };
    const float4 white{1, 1, 1, 1};
    // Strip order: lower left, upper left, lower right, upper right. Each vertex holds position,
    // texture coordinates and colour, and the positions span the clip range from -1 to 1.
    const FwEffectVertex quad[4] = {{{-1, -1, 0.5f}, {0, 1}, white},
                                    {{-1, 1, 0.5f}, {0, 0}, white},
                                    {{1, -1, 0.5f}, {1, 1}, white},
                                    {{1, 1, 0.5f}, {1, 0}, white}};
    auto drawQuad = [&] {
        GetDirect3D()->DrawVertices(FwGpuTopology::TriangleStrip, 4, quad, sizeof(FwEffectVertex));
    };
    uint64_t before = draws();
    // Taking away the vertex shader alone is enough to stop the draw from being counted, although
    // the vertices are still handed over.
    ctx.SetVertexShader(nullptr);
    drawQuad();
    EXPECT_EQ(draws(), before) << "drawn without shaders";

    GetShaderManager()->m_effectShader.SetToDevice();
    drawQuad();
    EXPECT_EQ(draws(), before + 1) << "the effect program is missing";
    // Neither call would draw: the first has no vertices. The count stays where the last quad left
    // it.
    ctx.Draw(0, 0);
    ctx.DrawIndexed(6, 0, 0);  // no index buffer
    EXPECT_EQ(draws(), before + 1);
    // The same two triangles as the strip: 0, 1, 2 and 2, 1, 3 share the edge between vertices 1
    // and 2.
    const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
    // No local reference to the index buffer is kept, so the draw below relies on the binding to
    // keep it alive. The effect shader and the quad's vertices are still bound from before.
    ctx.SetIndexBuffer(Device().CreateBuffer(
                           {sizeof indices, FwGpuUsage::Immutable, kGpuBindIndexBuffer}, indices),
                       FwGpuFormat::R16Uint, 0);
    ctx.DrawIndexed(6, 0, 0);
    EXPECT_EQ(draws(), before + 2);

    // A fresh starting count, so the sprite check does not depend on the draws above.
    before = draws();
    GetShaderManager()->m_spriteShader.SetTransform({});
    GetShaderManager()->m_spriteShader.DrawTexture(GetDirect3D()->m_whiteTexture.get(), 0, 0, 8, 8,
                                                   std::nullopt, float4{1, 1, 1, 1}, {0, 0});
    EXPECT_EQ(draws(), before + 1) << "the sprite program is missing";
}

INSTANTIATE_TEST_SUITE_P(Backends, GpuBackendTest,
                         testing::Values(FwGpuBackend::OpenGl, FwGpuBackend::Null),
                         [](const testing::TestParamInfo<FwGpuBackend>& info) {
                             // The name ends up in the test's full name, where it must be unique
                             // and may hold only letters, digits and underscores.
                             return info.param == FwGpuBackend::Null ? "Null" : "Gl";
                         });

// A replay or a level check on a machine without any GL: the window is never opened, and any
// GL call would find no context.
TEST(NullGpu, StartsWithoutAWindowOrAGlContextAndReadsBackZeros)
{
    FwWindow unopened;
    std::string error;
    // Fails for want of a window, and must leave the shared renderer fit for the second Init,
    // which follows without a Release in between.
    EXPECT_FALSE(GetDirect3D()->Init(unopened, 1280, 720, false, error, FwGpuBackend::OpenGl));
    EXPECT_EQ(error, "no window to draw in");

    ASSERT_TRUE(GetDirect3D()->Init(unopened, 1280, 720, false, error, FwGpuBackend::Null))
        << error;
    GetShaderManager()->Init();
    GetShaderManager()->WriteCamera();
    // A backend that kept pixels would read this clear back as bytes near 128, so the zeros
    // expected below show that the null one draws nothing.
    const float grey[4] = {0.5f, 0.5f, 0.5f, 1};
    GetDirect3D()->ClearRenderTarget(grey);
    GetDirect3D()->Present();
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(GetDirect3D()->ReadBackBuffer(rgba, w, h));
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 720);
    // The picture still has its full size, 1280 * 720 * 4 = 3686400 bytes, so callers can index it
    // as usual.
    EXPECT_EQ(rgba, std::vector<uint8_t>(1280 * 720 * 4, 0));
    // This test has no fixture to clean up after it, so it must release the shared renderer itself
    // before another test starts it.
    GetShaderManager()->Release();
    GetDirect3D()->Release();
}

}  // namespace
}  // namespace fw::test
