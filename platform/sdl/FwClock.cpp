/*
 * Tells the time and sleeps through SDL, in milliseconds, behind one shared clock made on first
 * use.
 */
#include "platform/FwClock.h"

#include <SDL.h>

namespace fw {

namespace {
class SystemClock final : public FwClock {
public:
    uint32_t NowMs() override { return SDL_GetTicks(); }
    void SleepMs(uint32_t ms) override { SDL_Delay(ms); }
};
}  // namespace

FwClock& GetSystemClock()
{
    static SystemClock clock;
    return clock;
}

}  // namespace fw
