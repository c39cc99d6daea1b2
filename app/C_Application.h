#pragma once

#include <memory>
#include <string>

#include "app/FwFramePacer.h"
#include "app/FwFrameStats.h"
#include "app/FwRenderScale.h"
#include "app/FwRunOptions.h"
#include "app/FwTrace.h"
#include "platform/FwClock.h"
#include "platform/FwWindow.h"

namespace fw {

struct FwBestRun;

class C_Application {
public:
    C_Application() = default;
    ~C_Application() { m_window.Destroy(); }

    // Set before Run; defaults play the game as normal.
    void SetOptions(const FwRunOptions& options) { m_options = options; }
    // The first scene shows this kept run of the first level (kept by the caller).
    void SetWatch(const FwBestRun* run) { m_watch = run; }
    void SetClock(FwClock& clock) { m_clock = &clock; }

    bool Init(int width, int height);
    // Returns the process exit status: 0 after a normal run, 1 when start-up failed. In a
    // browser it returns once started; the page's frames then play the game.
    int Run();

    // The player chose another 3D resolution: the world's scale follows it, unless the run
    // was told one.
    void ApplyRenderScaleSetting() { m_renderScale = FwRenderScale(ChosenRenderScale()); }

    FwWindow m_window;
    int m_fps = 0;
    int m_targetFps = 60;

private:
    bool Start();
    // One frame: false once the run is over. Undrawn frames are played and traced only.
    bool Step(bool draw);
    // The world's scale: the run's option, else the player's setting, else auto.
    float ChosenRenderScale() const;
    // F11 or Alt+Enter: the next start is fullscreen again, or not. A run started with
    // --fullscreen leaves the kept choice alone until the player changes it.
    void RememberFullscreen();
    // Tells the render scale what the picture just shown cost.
    void CountPicture(FwFrameStats::Clock::time_point start, bool drawn);
    // After a frame: the frame rate and the statistics.
    void Pace(bool wait);
    void Finish();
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
    const FwBestRun* m_watch = nullptr;
    FwClock* m_clock = &GetSystemClock();
    FwTraceFile m_trace;
    FwFrameStats m_stats;
    FwFrameStats::Clock::time_point m_frameStart;
    std::unique_ptr<FwFramePacer> m_pacer;
    FwRenderScale m_renderScale;
    // The work since the last picture, and when it was shown.
    double m_busyMs = 0;
    FwFrameStats::Clock::time_point m_lastPicture;
    bool m_drawn = false;
    bool m_wasFullscreen = false;
    uint64_t m_frame = 0;
    FwFrameStats::Clock::time_point m_stepStart, m_drawEnd, m_presentStart, m_presentEnd;
};

C_Application* GetApplication();

}  // namespace fw
