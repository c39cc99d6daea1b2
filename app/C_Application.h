#pragma once

#include <string>

#include "app/FwFrameStats.h"
#include "app/FwRunOptions.h"
#include "app/FwTrace.h"
#include "platform/FwClock.h"
#include "platform/FwWindow.h"

namespace fw {

class C_Application {
public:
    C_Application() = default;
    ~C_Application() { m_window.Destroy(); }

    // Set before Run; defaults play the game as normal.
    void SetOptions(const FwRunOptions& options) { m_options = options; }
    void SetClock(FwClock& clock) { m_clock = &clock; }

    bool Init(int width, int height);
    // Returns the process exit status: 0 after a normal run, 1 when start-up failed.
    int Run();

    FwWindow m_window;
    int m_fps = 0;
    int m_targetFps = 60;

private:
    // The back buffer as a PNG; false when it could not be read or written.
    static bool WritePicture(const std::string& path);
    void TakeScreenshots(uint64_t frame);
    void WriteTrace(uint64_t frame);
    // F12: the picture as a PNG in the user's pictures folder, named by date and time.
    void SaveScreenshot();
    void WriteStats(uint64_t frame, FwFrameStats::Clock::time_point stepStart,
                    FwFrameStats::Clock::time_point drawEnd,
                    FwFrameStats::Clock::time_point presentStart,
                    FwFrameStats::Clock::time_point presentEnd);

    FwRunOptions m_options;
    FwClock* m_clock = &GetSystemClock();
    FwTraceFile m_trace;
    FwFrameStats m_stats;
    FwFrameStats::Clock::time_point m_frameStart;
};

C_Application* GetApplication();

}  // namespace fw
