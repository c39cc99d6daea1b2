/*
 * Turns passed time into whole 16 ms frames and plays them, asking for a drawing on the last of
 * each batch. FwRunCatchUpLoop holds the leftover time between turns, and FwFramesDue adds to it
 * and takes whole frames out.
 */
#include "platform/FwFrameLoop.h"

#include <cmath>
#include <cstdint>

#include "platform/FwClock.h"

namespace fw {

// From nothing owed, 40 ms gives 2 frames and leaves 8 ms owed; 200 ms would be 12 frames, so it
// gives 8 and drops the rest.
int FwFramesDue(double elapsedMs, double& owedMs)
{
    if (elapsedMs > 0) owedMs += elapsedMs;
    int frames = static_cast<int>(owedMs / kFwFrameMs);
    owedMs -= frames * kFwFrameMs;
    if (frames > kFwMostFramesPerCallback) {
        frames = kFwMostFramesPerCallback;
        owedMs = 0;
    }
    return frames;
}

void FwRunCatchUpLoop(FwFrameLoop& loop, FwClock& clock)
{
    double owedMs = 0;
    int due = 1;
    uint32_t last = clock.NowMs();
    for (;;) {
        for (int i = 0; i < due; ++i) {
            if (!loop.step(i == due - 1)) {
                loop.finish();
                return;
            }
            loop.pace(false);
        }
        if (!loop.paced) continue;
        for (;;) {
            const uint32_t now = clock.NowMs();
            // The unsigned difference stays right when the 32-bit clock wraps.
            due = FwFramesDue(static_cast<double>(now - last), owedMs);
            last = now;
            if (due > 0) break;
            clock.SleepMs(static_cast<uint32_t>(std::ceil(kFwFrameMs - owedMs)));
        }
    }
}

}  // namespace fw
