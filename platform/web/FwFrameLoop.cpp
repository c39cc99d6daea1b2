#include "platform/FwFrameLoop.h"

#include <emscripten.h>

namespace fw {

namespace {

struct PageLoop {
    FwFrameLoop loop;
    double last = -1;
    double owed = 0;
    bool ended = false;
};

void Finish(PageLoop& page)
{
    emscripten_cancel_main_loop();
    page.loop.finish();
    // The page may be waiting for the run to end (its tests are).
    EM_ASM(if (Module.onGameEnd) Module.onGameEnd(););
}

void OnAnimationFrame(void* arg)
{
    auto& page = *static_cast<PageLoop*>(arg);
    if (page.ended) {
        if (!page.loop.linger || !page.loop.linger()) Finish(page);
        return;
    }
    int frames = 1;
    // Nothing to show: the frames need not wait for the browser's pictures.
    const double batchEnd =
        !page.loop.paced && !page.loop.draws ? emscripten_get_now() + kFwBatchMs : 0;
    if (page.loop.paced) {
        // One game frame per 16 ms that passed, whatever the display's refresh rate.
        const double now = emscripten_get_now();
        frames = FwFramesDue(page.last < 0 ? kFwFrameMs : now - page.last, page.owed);
        page.last = now;
    }
    // Frames the page will not show are played, not drawn: a slow machine keeps the game's
    // speed instead of falling further behind drawing pictures nobody sees.
    for (int i = 0; i < frames; ++i) {
        if (!page.loop.step(i == frames - 1)) {
            page.ended = true;
            if (!page.loop.linger || !page.loop.linger()) Finish(page);
            return;
        }
        page.loop.pace(false);
        if (i == frames - 1 && emscripten_get_now() < batchEnd) ++frames;
    }
}

}  // namespace

void FwRunFrameLoop(FwFrameLoop loop)
{
    static PageLoop page;
    page.loop = std::move(loop);
    // 0: on the browser's animation frames. main goes on and returns; the page keeps running.
    emscripten_set_main_loop_arg(OnAnimationFrame, &page, 0, 0);
}

}  // namespace fw
