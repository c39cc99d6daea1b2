#pragma once
// The frame limiter: a 16 ms budget per frame at 60 fps, measured in unsigned
// 32-bit milliseconds so it survives the counter wrapping.

#include <cstdint>

#include "platform/FwClock.h"

namespace fw {

class FwFramePacer {
public:
    FwFramePacer(FwClock& clock, int targetFps) : m_clock(clock), m_targetFps(targetFps) {}

    void StartMeasuring();   // before the first scene is made
    void StartFirstFrame();  // just before the loop
    // After present: sleep out the budget, count the frame, refresh fps.
    void EndFrame(bool pace = true);

    int Fps() const { return m_fps; }

private:
    FwClock& m_clock;
    int m_targetFps;
    int m_fps = 0;
    uint32_t m_lastFpsTime = 0;
    uint32_t m_frameCount = 0;
    uint32_t m_frameStart = 0;
};

}  // namespace fw
