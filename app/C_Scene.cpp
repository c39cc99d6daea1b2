#include "app/C_Scene.h"

#include "graphics/FwDirect3D.h"

namespace fw {

void C_Scene::Frame()
{
    Update();
    static const float kClearColour[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    FwDirect3D* d3d = GetDirect3D();
    d3d->ClearRenderTarget(kClearColour);
    d3d->ClearDepthStencil(1.0f, 0);
    PrepareCamera();
    Draw();
}

}  // namespace fw
