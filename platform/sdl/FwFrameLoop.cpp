#include "platform/FwFrameLoop.h"

namespace fw {

void FwRunFrameLoop(FwFrameLoop loop)
{
    while (loop.step(true)) loop.pace(loop.paced);
    loop.finish();
}

}  // namespace fw
