#pragma once
// Per-frame cost, written as CSV for scripts/bench-frames.sh. Only timing is read here, so a
// run with stats plays exactly as one without.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

#include "graphics/FwGpu.h"

namespace fw {

struct FwFrameCost {
    double updateMs = 0;
    double drawMs = 0;  // drawing, including the renderer finishing the frame
    double presentMs = 0;
    double frameMs = 0;         // the whole turn of the loop, pacing included
    double sinceStartMs = 0;    // from the start of the program to the end of this frame
    uint64_t draws = 0;         // in this frame
    uint64_t stateChanges = 0;  // changes the renderer's pixel stage sees
    uint64_t bufferWrites = 0;
    bool drawn = true;  // false: played, not drawn
    float scale = 1;    // the world's scale of the last picture
};

class FwFrameStats {
public:
    using Clock = std::chrono::steady_clock;

    ~FwFrameStats() { Close(); }
    bool Open(const std::string& path);
    bool IsOpen() const { return m_file != nullptr; }
    // Writes the frame's row; counters are the change since the previous row.
    void Write(uint64_t frame, const FwFrameCost& cost, const FwGpuStats& totals);
    // Adds the peak resident memory and closes the file.
    void Close();

    static double Ms(Clock::time_point from, Clock::time_point to)
    {
        return std::chrono::duration<double, std::milli>(to - from).count();
    }

private:
    std::FILE* m_file = nullptr;
    FwGpuStats m_last;
};

// The process start, as near as a static initialiser gets to it.
FwFrameStats::Clock::time_point FwProcessStart();
// Resident set of this process now, in kibibytes.
long FwResidentKb();
// Peak resident set of this process in kibibytes.
long FwPeakResidentKb();

}  // namespace fw
