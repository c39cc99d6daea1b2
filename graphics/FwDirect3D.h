#pragma once
// The process-wide owner of the GPU device and context, the swap chain with its back buffer,
// the depth buffer, the pipeline state fixed at start-up, the dynamic vertex buffers small
// vertex arrays are streamed through, and the 1x1 white texture.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/FwBuffer.h"
#include "graphics/FwGpu.h"
#include "graphics/FwStretchShader.h"
#include "graphics/FwTexture.h"

namespace fw {

class FwWindow;

enum class BlendMode { Copy = 0, Alpha = 1, Add = 2 };
enum class SamplerFilter { Point = 0, Linear = 1, Anisotropic = 2 };
enum class SamplerAddress { Wrap = 0, Clamp = 1 };

// Which step of starting the graphics failed.
enum class FwGpuFailure {
    None,
    NoContext,   // no OpenGL 3.3 core context (nor a window to make one in)
    OldVersion,  // a context, but older than 3.3 core
    Targets,     // the swap chain, the back buffer or the depth buffer
};

class FwDirect3D {
public:
    static constexpr int kVertexBufferCount = 10;
    static constexpr uint32_t kSmallestVertexBuffer = 80;  // bucket k holds 80 << k bytes

    FwDirect3D() = default;
    FwDirect3D(const FwDirect3D&) = delete;
    FwDirect3D& operator=(const FwDirect3D&) = delete;
    ~FwDirect3D() { Release(); }

    // On failure errorText says which step failed (for logs), m_failure and
    // m_foundApiVersion what the player is told, and everything is released.
    // The null backend needs no open window and draws nothing (see FwGpuBackend).
    bool Init(FwWindow& window, int width, int height, bool debug, std::string& errorText,
              FwGpuBackend backend = FwGpuBackend::OpenGl);
    // Safe to repeat; releases only what exists.
    void Release();

    void Present();
    // Clear the targets drawing goes to now: the world's while it is begun, else the back
    // buffer and the depth buffer.
    void ClearRenderTarget(const float rgba[4]);
    void ClearDepthStencil(float depth, uint8_t stencil);

    // The world (the 3D part of a picture) is drawn at scale x the back buffer's size and
    // stretched over it before the 2D layer is drawn at full size. At 1 it is drawn straight
    // into the back buffer, exactly as without a scale. Takes effect at the next BeginWorld.
    void SetWorldScale(float scale);
    float WorldScale() const { return m_worldScale; }
    // Points drawing and the viewport at the world's targets.
    void BeginWorld();
    // Once the world is drawn: stretches it over the picture and points drawing there for
    // the 2D layer. The picture is the back buffer, or the window's own where the backend
    // offers it (FwGpuSwapChain::GetWindowBuffer), sparing Present a full-size copy. Nothing
    // when the world went straight into the back buffer or is already done.
    void CompositeWorld();
    // Between BeginWorld and CompositeWorld with the world in targets of its own.
    bool WorldOffscreen() const { return m_worldBegun; }
    // The back buffer as RGBA bytes, top row first.
    bool ReadBackBuffer(std::vector<uint8_t>& rgba, int& width, int& height);

    // Streams count vertices through the smallest dynamic buffer strictly larger than them
    // and draws them with whatever shaders, layout and resources are bound.
    void DrawVertices(FwGpuTopology topology, uint32_t count, const void* data, uint32_t stride);
    // The buffer DrawVertices uses for that many bytes (the large one grows to fit).
    FwBuffer* ChooseVertexBuffer(uint32_t bytes);

    // New state objects, owned by the caller; null for an unknown mode.
    FwGpuBlendStateRef CreateBlendState(BlendMode mode);
    FwGpuDepthStencilStateRef CreateDepthStencilState(bool depthOn, bool writeOn);
    FwGpuRasterizerStateRef CreateRasterizerState(FwGpuCull cull, FwGpuFill fill, bool depthClip,
                                                  bool scissor);
    FwGpuSamplerStateRef CreateSamplerState(SamplerFilter filter, uint32_t maxAnisotropy,
                                            SamplerAddress address, bool comparison);

    std::unique_ptr<FwGpuFactory> m_factory;
    FwGpuFailure m_failure = FwGpuFailure::None;
    std::string m_foundApiVersion;  // the OpenGL version found when it was too old
    std::unique_ptr<FwGpuDevice> m_device;
    std::unique_ptr<FwGpuContext> m_context;
    std::unique_ptr<FwGpuSwapChain> m_swapChain;
    std::shared_ptr<FwTexture> m_backBuffer;
    std::shared_ptr<FwTexture> m_depthBuffer;
    std::array<FwBuffer, kVertexBufferCount> m_vertexBuffers;
    FwBuffer m_largeVertexBuffer;
    std::shared_ptr<FwTexture> m_whiteTexture;

private:
    bool CreateWorldTargets(uint32_t width, uint32_t height);
    // The window's own picture, when the swap chain offers it this frame.
    bool TakeWindowBuffer();
    void PointAt(const std::shared_ptr<FwTexture>& colour, const std::shared_ptr<FwTexture>& depth);

    const char* CreateDeviceAndTargets(FwWindow& window, int width, int height, bool debug,
                                       FwGpuBackend backend);
    bool CreateDepthBuffer(int width, int height);
    void SetFixedStates();
    void CreateWhiteTexture();
    void CreateVertexBuffers();

    int m_width = 0, m_height = 0;
    float m_worldScale = 1;
    bool m_worldBegun = false;
    std::shared_ptr<FwTexture> m_worldColour, m_worldDepth;
    // The window's own picture, and whether this frame's went straight there.
    std::shared_ptr<FwTexture> m_windowBuffer;
    bool m_pictureInWindow = false;
    FwStretchShader m_stretch;
    // What drawing goes to now.
    std::shared_ptr<FwTexture> m_targetColour, m_targetDepth;
};

FwDirect3D* GetDirect3D();

}  // namespace fw
