#include "app/C_Scene.h"

#include <chrono>

#include "graphics/FwDirect3D.h"

namespace fw {

namespace {
double g_lastUpdateMs = 0;
}

double C_Scene::LastUpdateMs() { return g_lastUpdateMs; }

void C_Scene::Frame(bool draw)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    Update();
    g_lastUpdateMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (!draw) {
        PlaceCamera();
        return;
    }
    static const float kClearColour[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    FwDirect3D* d3d = GetDirect3D();
    d3d->ClearRenderTarget(kClearColour);
    d3d->ClearDepthStencil(1.0f, 0);
    PrepareCamera();
    Draw();
}

}  // namespace fw
