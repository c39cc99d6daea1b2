#include "platform/FwFrameLoop.h"

namespace fw {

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

}  // namespace fw
