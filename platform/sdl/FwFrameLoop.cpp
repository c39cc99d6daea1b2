/*
 * Runs the catch-up loop on the caller's clock, or the system clock without one.
 */
#include "platform/FwFrameLoop.h"

#include "platform/FwClock.h"

namespace fw {

void FwRunFrameLoop(FwFrameLoop loop)
{
    FwRunCatchUpLoop(loop, loop.clock ? *loop.clock : GetSystemClock());
}

}  // namespace fw
