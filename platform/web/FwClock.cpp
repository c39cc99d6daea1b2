#include "platform/FwClock.h"

#include <emscripten.h>

namespace fw {

namespace {
// A page may not block: the browser's animation frames pace the game, never a sleep.
class PageClock final : public FwClock {
public:
    uint32_t NowMs() override { return static_cast<uint32_t>(emscripten_get_now()); }
    void SleepMs(uint32_t) override {}
};
}  // namespace

FwClock& GetSystemClock()
{
    static PageClock clock;
    return clock;
}

}  // namespace fw
