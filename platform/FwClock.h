#pragma once
#include <cstdint>

namespace fw {

// Millisecond clock and sleep of the frame loop; tests substitute their own.
class FwClock {
public:
    virtual ~FwClock() = default;
    virtual uint32_t NowMs() = 0;
    virtual void SleepMs(uint32_t ms) = 0;
};

// The real clock (SDL ticks, wraps like a 32-bit millisecond counter).
FwClock& GetSystemClock();

}  // namespace fw
