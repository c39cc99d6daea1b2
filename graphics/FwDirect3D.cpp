#include "graphics/FwDirect3D.h"

namespace fw {

bool FwDirect3D::Init(FwWindow&, int, int, bool, std::string&) { return true; }
void FwDirect3D::Release() {}
void FwDirect3D::Present() {}
void FwDirect3D::ClearRenderTarget(const float*) {}
void FwDirect3D::ClearDepthStencil(float, uint8_t) {}
bool FwDirect3D::ReadBackBuffer(std::vector<uint8_t>&, int&, int&) { return false; }

FwDirect3D* GetDirect3D()
{
    static FwDirect3D d3d;
    return &d3d;
}

}  // namespace fw
