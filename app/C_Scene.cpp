/*
 * Runs a scene's frame: Update is timed, then the world is drawn and composited, or just the
 * camera placed if the frame is not drawn.
 */
#include "app/C_Scene.h"

#include <chrono>

#include "graphics/FwDirect3D.h"

namespace fw {

namespace {
// Shared by all scenes; the last Frame overwrites it.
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
    FwDirect3D* d3d = GetDirect3D();
    d3d->BeginWorld();
    d3d->ClearRenderTarget(m_clearColour);
    d3d->ClearDepthStencil(1.0f, 0);
    PrepareCamera();
    Draw();
    // A scene without a 2D layer still shows its world.
    d3d->CompositeWorld();
}

}  // namespace fw
