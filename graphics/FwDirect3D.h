#pragma once
// Placeholder device: the GPU layer replaces it. The application calls only these.

#include <cstdint>
#include <string>
#include <vector>

namespace fw {

class FwWindow;

class FwDirect3D {
public:
    bool Init(FwWindow& window, int width, int height, bool debug, std::string& errorText);
    void Release();
    void Present();
    void ClearRenderTarget(const float color[4]);
    void ClearDepthStencil(float depth, uint8_t stencil);
    // The back buffer as RGBA bytes, top row first.
    bool ReadBackBuffer(std::vector<uint8_t>& rgba, int& width, int& height);
};

FwDirect3D* GetDirect3D();

}  // namespace fw
