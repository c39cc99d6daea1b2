// The heaviest things a stage draws, drawn by the objects themselves on the GPU the
// machine has (llvmpipe headless): a 49-segment fan column seen end-on from the camera
// of a rig riding it, and the 40 streaks a game has on its 1288th frame (most already
// faded out, as in play). One iteration is one frame, finished on the GPU; compare wall
// and CPU time.
//
// Run from a folder that holds the built Data/ (the repository root after build-data).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "assets/FwGameSystem.h"
#include "bench/BenchGpu.h"
#include "game/stage/C_Fan.h"
#include "game/stage/C_Random.h"
#include "game/stage/C_Stage.h"
#include "game/stage/C_WindManager.h"
#include "graphics/FwDirect3D.h"
#include "graphics/FwShaderManager.h"
#include "platform/FwWindow.h"

namespace fw {
namespace {

struct Scene {
    Scene()
    {
        bench::StartGpu(window);
        FwShaderManager* shaders = GetShaderManager();
        // 15 behind a rig riding the column 20 from the fan, 2 above it: looking down
        // the column, every segment lies over the next.
        const float3 eye{0, 7, 5}, target{0, 7, 20};
        shaders->SetView(float4x4::LookAtLH(eye, target, {0, 1, 0}));
        shaders->SetCameraPosition(eye);
        shaders->SetProjection(
            float4x4::PerspectiveFovLH(60 * kDegToRad, 1280.0f / 720.0f, 0.01f, 1500.0f));
        shaders->WriteCamera();
        fan = std::make_unique<C_Fan>(float3{0, 5, 0}, 49, 0.0f, 0.0f);
        FwModel* rig =
            GetGameSystem()->GetModel("Data/Model/Player/PlayerHitBox/PlayerHitBox.gltf");
        for (int i = 0; i < 10; ++i) fan->Update(rig, float4x4::Translation(50, 0, 0), {50, 0, 0});
        wind = std::make_unique<C_WindManager>(random);
        wind->SetDirection(1);
        // Frame 1287 of a game holds 39 streaks; one more frame makes 40.
        for (int frame = 0; frame < 1288; ++frame) {
            wind->UpdateStreaks();
            wind->Spawn({0, 4, 0});
        }
    }
    void BeginFrame()
    {
        const float blue[4] = {0, 0, 1, 1};
        GetDirect3D()->ClearRenderTarget(blue);
        GetDirect3D()->ClearDepthStencil(1.0f, 0);
        GetShaderManager()->m_modelShader.SetToDevice();
    }
    FwWindow window;
    C_Random random;
    std::unique_ptr<C_Fan> fan;
    std::unique_ptr<C_WindManager> wind;
};

Scene& SharedScene()
{
    static Scene* scene = new Scene;  // kept to exit: the window must outlive every GL object
    return *scene;
}

void BM_FanColumnFrame(benchmark::State& state)
{
    Scene& scene = SharedScene();
    for (auto _ : state) {
        scene.BeginFrame();
        scene.fan->Draw();
        GetDirect3D()->m_context->Finish();
    }
}
BENCHMARK(BM_FanColumnFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FortyStreaksFrame(benchmark::State& state)
{
    Scene& scene = SharedScene();
    for (auto _ : state) {
        scene.BeginFrame();
        scene.wind->DrawStreaks();
        GetDirect3D()->m_context->Finish();
    }
    state.counters["streaks"] = static_cast<double>(scene.wind->StreakCount());
}
BENCHMARK(BM_FortyStreaksFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ClearFrame(benchmark::State& state)
{
    Scene& scene = SharedScene();
    for (auto _ : state) {
        scene.BeginFrame();
        GetDirect3D()->m_context->Finish();
    }
}
BENCHMARK(BM_ClearFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// Loading stage N again, as the game does on every stage change after the first time: the
// caches already hold its models, textures and sounds.
void BM_StageLoadWarm(benchmark::State& state)
{
    SharedScene();
    const int level = static_cast<int>(state.range(0));
    {
        C_Stage warm(level);
        state.counters["fans"] = static_cast<double>(warm.ObjectsOf("fan").size());
        state.counters["switches"] = static_cast<double>(warm.ObjectsOf("switch").size());
    }
    for (auto _ : state) {
        auto stage = std::make_unique<C_Stage>(level);
        benchmark::DoNotOptimize(stage.get());
    }
}
BENCHMARK(BM_StageLoadWarm)->DenseRange(1, 8)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace fw

BENCHMARK_MAIN();
