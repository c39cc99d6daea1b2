/*
 * Holds frames to a budget by sleeping off what is left, and refreshes the frame rate over windows
 * of at least 500 ms.
 */
#include "app/FwFramePacer.h"

namespace fw {

void FwFramePacer::StartMeasuring()
{
    m_lastFpsTime = m_clock.NowMs();
    m_frameCount = 0;
}

void FwFramePacer::StartFirstFrame() { m_frameStart = m_clock.NowMs(); }

void FwFramePacer::EndFrame(bool pace)
{
    uint32_t now = m_clock.NowMs();
    uint32_t budget = static_cast<uint32_t>(1000 / m_targetFps);
    // Unsigned subtraction stays right across a counter wrap.
    uint32_t elapsed = now - m_frameStart;
    if (pace && elapsed < budget) m_clock.SleepMs(budget - elapsed);
    ++m_frameCount;
    uint32_t window = m_frameStart - m_lastFpsTime;
    if (window >= 500) {
        // 31 frames in 500 ms give 62.
        m_fps = static_cast<int>(m_frameCount * 1000 / window);
        m_lastFpsTime = m_frameStart;
        m_frameCount = 0;
    }
    m_frameStart = m_clock.NowMs();
}

}  // namespace fw
