// One update of the stage wind with its most streaks: every streak moves, curls and
// rebuilds its 100-vertex ribbon from the trail. No device: the buffer writes are
// skipped, so this is the CPU side alone.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "game/stage/C_Random.h"
#include "game/stage/C_Wind.h"
#include "game/stage/C_WindManager.h"

using namespace fw;

namespace {

void BM_StreakUpdate(benchmark::State& state)
{
    C_Random random;
    C_Wind streak(1, {0, 0, 0}, random);
    for (auto _ : state) {
        streak.Update(2);
        benchmark::DoNotOptimize(streak.Vertices().data());
    }
}
BENCHMARK(BM_StreakUpdate);

void BM_FortyStreaks(benchmark::State& state)
{
    C_Random random;
    C_WindManager wind(random);
    // Frame 1288 of a game is the first with 40 streaks.
    for (int frame = 0; frame < 1288; ++frame) wind.Spawn({0, 0, 0});
    for (auto _ : state) {
        wind.UpdateStreaks();
        benchmark::DoNotOptimize(wind.Streak(0).Vertices().data());
    }
    state.counters["streaks"] = static_cast<double>(wind.StreakCount());
}
BENCHMARK(BM_FortyStreaks);

}  // namespace

BENCHMARK_MAIN();
