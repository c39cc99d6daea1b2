// Frames of 2D sprites and of wind-style effect ribbons on whatever GL the machine has
// (llvmpipe headless). Each iteration is one frame, finished on the GPU.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/BenchGpu.h"
#include "graphics/FwDirect3D.h"
#include "graphics/FwShaderManager.h"
#include "platform/FwWindow.h"

namespace fw {
namespace {

struct Gpu {
    Gpu()
    {
        // Comes first because the texture below needs the device.
        bench::StartGpu(window);
        std::vector<uint8_t> rgba(64 * 64 * 4);
        // Every fourth byte is alpha, fixed at 200 so the texture is partly transparent; the
        // others wrap modulo 256, so byte 20 holds 260 - 256 = 4.
        for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = (i % 4 == 3) ? 200 : uint8_t(i * 13);
        FwGpuSubresourceData data{rgba.data(), 64 * 4};
        texture->Create(64, 64, FwGpuFormat::Rgba8Unorm, 1, &data);
    }
    void BeginFrame()
    {
        const float blue[4] = {0, 0, 1, 1};
        GetDirect3D()->ClearRenderTarget(blue);
        GetDirect3D()->ClearDepthStencil(1.0f, 0);
    }
    FwWindow window;
    std::shared_ptr<FwTexture> texture = std::make_shared<FwTexture>();
};

// The first benchmark to call this pays for the window and device, before its timed loop starts;
// later ones reuse them.
Gpu& SharedGpu()
{
    static Gpu* gpu = new Gpu;  // kept to exit: the window must outlive every GL object
    return *gpu;
}

// The baseline: what a frame costs before anything is drawn, to compare with the other two
// benchmarks.
void BM_ClearOnlyFrame(benchmark::State& state)
{
    Gpu& gpu = SharedGpu();
    for (auto _ : state) {
        gpu.BeginFrame();
        GetDirect3D()->m_context->Finish();
    }
}
BENCHMARK(BM_ClearOnlyFrame)->Unit(benchmark::kMillisecond);

void BM_SpriteFrame(benchmark::State& state)
{
    Gpu& gpu = SharedGpu();
    FwSpriteShader& sprite = GetShaderManager()->m_spriteShader;
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        gpu.BeginFrame();
        sprite.Begin(false, true);
        for (int i = 0; i < count; ++i) {
            // Scatters the sprites the same way on every run, with x in -600 to 599 and y in -340
            // to 339. Sprite 13 gets 1261 % 1200 - 600 = -539 and 689 % 680 - 340 = -331.
            const float x = static_cast<float>((i * 97) % 1200 - 600);
            const float y = static_cast<float>((i * 53) % 680 - 340);
            sprite.SetTransform(float4x4::RotationZ(0.01f * i) * float4x4::Translation(x, y, 0));
            sprite.DrawTexture(gpu.texture, 0, 0, 64, 64, SpriteRect{0, 0, 64, 64},
                               float4{1, 1, 1, 0.8f}, {0.5f, 0.5f});
        }
        sprite.End();
        GetDirect3D()->m_context->Finish();
    }
    // Makes the reported rate sprites per second rather than frames per second.
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_SpriteFrame)->Arg(200)->Unit(benchmark::kMillisecond);

// A ribbon like a wind streak: 50 pairs of vertices along a wavy path, 1 unit wide.
void FillRibbon(std::vector<FwEffectVertex>& v, int ribbon, int frame)
{
    // Forty ribbons span depths 4 to 11.8, each 0.2 behind the one before and 0.1 higher.
    const float z = 4.0f + 0.2f * ribbon;
    for (int k = 0; k < 50; ++k) {
        // Dividing by 49, not 50, makes the last pair land on t = 1, where alpha reaches 0.
        const float t = static_cast<float>(k) / 49.0f;
        const float x = -4.0f + 8.0f * t;
        const float y = -2.0f + 0.1f * ribbon + 0.3f * std::sin(6.0f * t + 0.1f * frame);
        const float alpha = 1.0f - t;
        // The two edges alternate, as a triangle strip needs; v must hold at least 100 vertices,
        // which give 98 triangles.
        v[2 * k] = {{x, y - 0.5f, z}, {0, t}, {1, 1, 1, alpha}};
        v[2 * k + 1] = {{x, y + 0.5f, z}, {1, t}, {1, 1, 1, alpha}};
    }
}

void BM_EffectRibbonFrame(benchmark::State& state)
{
    Gpu& gpu = SharedGpu();
    FwDirect3D& d3d = *GetDirect3D();
    FwGpuContext& context = *d3d.m_context;
    const int count = static_cast<int>(state.range(0));
    std::vector<FwBuffer> buffers(count);
    // One buffer per ribbon, made outside the timed loop, so a frame pays for rewriting buffers
    // but not for creating them.
    for (FwBuffer& b : buffers)
        b.Create(kGpuBindVertexBuffer, 100 * sizeof(FwEffectVertex), FwGpuUsage::Dynamic, nullptr);
    FwGpuBlendStateRef add = d3d.CreateBlendState(BlendMode::Add);
    FwGpuBlendStateRef alpha = d3d.CreateBlendState(BlendMode::Alpha);
    FwShaderManager& shaders = *GetShaderManager();
    // The eye is 5 units from the nearest ribbon, where half the view height is 5 * tan(30
    // degrees), about 2.89. That ribbon's lowest possible edge is -2 - 0.3 - 0.5 = -2.8, so it
    // stays in view.
    shaders.SetView(float4x4::LookAtLH({0, 0, -1}, {0, 0, 4}, {0, 1, 0}));
    shaders.SetProjection(float4x4::PerspectiveFovLH(60 * kDegToRad, 1280.0f / 720, 0.01f, 1000));
    std::vector<FwEffectVertex> vertices(100);
    int frame = 0;
    for (auto _ : state) {
        gpu.BeginFrame();
        shaders.WriteCamera();
        for (int i = 0; i < count; ++i) {
            // Filling the vertices is inside the timed loop, so the result covers this CPU work as
            // well as upload and drawing.
            FillRibbon(vertices, i, frame);
            buffers[i].Write(vertices.data(), 100 * sizeof(FwEffectVertex));
            context.SetBlendState(add, nullptr, 0xffffffffu);
            shaders.m_effectShader.SetToDevice();
            context.SetVertexBuffer(buffers[i].Buffer(), sizeof(FwEffectVertex), 0);
            context.SetPrimitiveTopology(FwGpuTopology::TriangleStrip);
            context.SetShaderResource(0, gpu.texture->m_srv);
            shaders.m_effectShader.SetWorldMatrix(float4x4::Identity());
            shaders.m_effectShader.WriteObject();
            context.Draw(100, 0);
            // Going back to alpha after each ribbon keeps two blend changes per ribbon in the
            // measurement, 80 a frame for 40 ribbons.
            context.SetBlendState(alpha, nullptr, 0xffffffffu);
        }
        context.Finish();
        // Moves the wave's phase by 0.1, so each frame uploads different vertices.
        ++frame;
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_EffectRibbonFrame)->Arg(40)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace fw

BENCHMARK_MAIN();
