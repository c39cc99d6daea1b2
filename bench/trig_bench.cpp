// The game's own sine, cosine, arc cosine and arc tangent against the C library's.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "math/FwTrig.h"

namespace {

// 1024 evenly spaced angles from -7 up to just under 7, a little over one full turn each way;
// index 512 gives exactly 0.
std::vector<float> Angles()
{
    std::vector<float> a(1024);
    for (size_t i = 0; i < a.size(); ++i) a[i] = -7 + 14.0f * static_cast<float>(i) / 1024;
    return a;
}

// One iteration calls f on all 1024 angles, so the item count is iterations times 1024 and the
// reported rate is per call, not per pass. DoNotOptimize keeps the unused results from being
// dropped.
template <class F>
void Run(benchmark::State& state, F f)
{
    const std::vector<float> a = Angles();
    for (auto _ : state)
        for (float x : a) benchmark::DoNotOptimize(f(x));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(a.size()));
}

void BM_FwSin(benchmark::State& s)
{
    Run(s, [](float x) { return fw::FwSin(x); });
}
void BM_StdSin(benchmark::State& s)
{
    Run(s, [](float x) { return std::sin(x); });
}
void BM_FwCos(benchmark::State& s)
{
    Run(s, [](float x) { return fw::FwCos(x); });
}
void BM_StdCos(benchmark::State& s)
{
    Run(s, [](float x) { return std::cos(x); });
}
void BM_FwAcos(benchmark::State& s)
{
    // Dividing by 7 brings the angles into [-1, 1), the domain of the arc cosine.
    Run(s, [](float x) { return fw::FwAcos(x / 7); });
}
void BM_StdAcos(benchmark::State& s)
{
    Run(s, [](float x) { return std::acos(x / 7); });
}
void BM_FwAtan2(benchmark::State& s)
{
    // With the second argument fixed at a positive 1.5, results stay between -pi/2 and pi/2.
    Run(s, [](float x) { return fw::FwAtan2(x, 1.5f); });
}
void BM_StdAtan2(benchmark::State& s)
{
    Run(s, [](float x) { return std::atan2(x, 1.5f); });
}

}  // namespace

BENCHMARK(BM_FwSin);
BENCHMARK(BM_StdSin);
BENCHMARK(BM_FwCos);
BENCHMARK(BM_StdCos);
BENCHMARK(BM_FwAcos);
BENCHMARK(BM_StdAcos);
BENCHMARK(BM_FwAtan2);
BENCHMARK(BM_StdAtan2);
BENCHMARK_MAIN();
