// Ray casts against a 20 000-triangle model, the size of a stage map, through the
// meshes' ray index and by the plain walk over every triangle.

#include <benchmark/benchmark.h>

#include <cmath>

#include "assets/FwModel.h"
#include "game/player/C_RayCaster.h"
#include "game/player/RayCast.h"

using namespace fw;

namespace {

// A 100 x 100 grid of quads over [-50, 50] in x and z, gently rolling in y,
// split into two nodes the way exported maps come.
FwModel MakeTerrain()
{
    constexpr int kSide = 100;
    FwModel model;
    for (int part = 0; part < 2; ++part) {
        std::vector<FwVertex> vertices;
        std::vector<FwFace> faces;
        const int z0 = part * kSide / 2, z1 = z0 + kSide / 2;
        for (int z = z0; z <= z1; ++z)
            for (int x = 0; x <= kSide; ++x) {
                FwVertex v;
                v.position = {x - 50.0f, std::sin(x * 0.3f) * std::cos(z * 0.2f), z - 50.0f};
                vertices.push_back(v);
            }
        const uint32_t row = kSide + 1;
        for (int z = 0; z < kSide / 2; ++z)
            for (int x = 0; x < kSide; ++x) {
                const uint32_t a = z * row + x, b = a + 1, c = a + row, d = c + 1;
                faces.push_back({{a, c, b}});
                faces.push_back({{b, c, d}});
            }
        FwModelNode node;
        node.mesh = std::make_shared<FwMesh>();
        node.mesh->Create(vertices, faces, {});
        model.m_nodes.push_back(node);
    }
    return model;
}

size_t TriangleCount(const FwModel& model)
{
    size_t n = 0;
    for (const auto& node : model.m_nodes) n += node.mesh ? node.mesh->m_faces.size() : 0;
    return n;
}

void SetRates(benchmark::State& state, size_t triangles)
{
    state.counters["rays/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["triangle tests/s"] = benchmark::Counter(
        static_cast<double>(state.iterations() * triangles), benchmark::Counter::kIsRate);
}

// Arg 0: through the meshes' ray index; 1: the plain walk over every triangle.
void BM_RayDistanceToModel(benchmark::State& state)
{
    const RaySearch search = state.range(0) == 0 ? RaySearch::Index : RaySearch::Walk;
    const FwModel model = MakeTerrain();
    const float4x4 world = float4x4::Translation(0, -2, 0);
    int i = 0;
    for (auto _ : state) {
        const float3 origin{static_cast<float>(i % 97) - 48.0f, 5,
                            static_cast<float>(i % 89) - 44.0f};
        float d = 0;
        benchmark::DoNotOptimize(
            RayDistanceToModel(model, world, origin, {0.1f, -1, 0.2f}, d, search));
        benchmark::DoNotOptimize(d);
        ++i;
    }
    SetRates(state, TriangleCount(model));
}
BENCHMARK(BM_RayDistanceToModel)->Arg(0)->Arg(1);

// One frame of the player's collision with the map: a wall probe and a ground probe.
void BM_PlayerProbesPerFrame(benchmark::State& state)
{
    const FwModel model = MakeTerrain();
    const float4x4 world;
    C_RayCaster caster;
    int i = 0;
    for (auto _ : state) {
        const float4x4 player = float4x4::Translation(static_cast<float>(i % 80) - 40.0f, 0.5f, 3);
        benchmark::DoNotOptimize(caster.WallProbe(player, {0.3f, 0, 1}, model, world));
        benchmark::DoNotOptimize(caster.GroundProbe(player.Translation(), model, world));
        ++i;
    }
}
BENCHMARK(BM_PlayerProbesPerFrame);

}  // namespace

BENCHMARK_MAIN();
