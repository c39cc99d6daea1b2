#pragma once
// The three shader programs and the two constant blocks all 3D drawing shares: the camera
// (slot 7) and the lights (slot 8), bound once by Init for the whole run. Setters only
// change the CPU copy; WriteCamera / WriteLight upload a changed block.

#include <cstddef>
#include <cstdint>

#include "graphics/FwConstantBlock.h"
#include "graphics/FwEffectShader.h"
#include "graphics/FwModelShader.h"
#include "graphics/FwSpriteShader.h"
#include "math/FwMath.h"

namespace fw {

constexpr uint32_t kCameraSlot = 7;
constexpr uint32_t kLightSlot = 8;
constexpr int kMaxPointLights = 100;

struct CbCamera {
    float4x4 g_mV;
    float4x4 g_mP;
    float3 g_CamPos;
    int32_t g_DistanceFogEnable = 0;
    float3 g_DistanceFogColor{1, 1, 1};
    float g_DistanceFogDensity = 0.001f;
};
static_assert(sizeof(CbCamera) == 160);
static_assert(offsetof(CbCamera, g_mP) == 64);
static_assert(offsetof(CbCamera, g_CamPos) == 128);
static_assert(offsetof(CbCamera, g_DistanceFogEnable) == 140);
static_assert(offsetof(CbCamera, g_DistanceFogColor) == 144);
static_assert(offsetof(CbCamera, g_DistanceFogDensity) == 156);

struct PointLight {
    float3 color{3, 3, 3};
    float radius = 0;
    float3 pos;
    float tmp4 = 0;
};
static_assert(sizeof(PointLight) == 32);
static_assert(offsetof(PointLight, pos) == 16);

struct CbLight {
    float3 g_AmbientLight;
    float filler0 = 0;
    float3 g_DL_Dir{0, -1, 0};  // the direction the light travels
    float filler1 = 0;
    float3 g_DL_Color{1, 1, 1};
    float filler2 = 0;
    PointLight g_PL[kMaxPointLights];
    int32_t g_PL_Num = 0;
    int32_t filler3[3] = {0, 0, 0};
};
static_assert(sizeof(CbLight) == 3264);
static_assert(offsetof(CbLight, g_DL_Dir) == 16);
static_assert(offsetof(CbLight, g_DL_Color) == 32);
static_assert(offsetof(CbLight, g_PL) == 48);
static_assert(offsetof(CbLight, g_PL_Num) == 3248);

class FwShaderManager {
public:
    FwShaderManager() = default;
    FwShaderManager(const FwShaderManager&) = delete;
    FwShaderManager& operator=(const FwShaderManager&) = delete;

    // Builds the programs (a failed one stays empty), the two shared buffers, and the
    // starting camera: at (0, 0, -5) looking along +z, 60 degrees, the back buffer's aspect.
    void Init();
    // The CPU blocks keep their values.
    void Release();

    void SetView(const float4x4& view) { m_cbCamera.Edit().g_mV = view; }
    void SetProjection(const float4x4& projection) { m_cbCamera.Edit().g_mP = projection; }
    void SetCameraPosition(float3 position) { m_cbCamera.Edit().g_CamPos = position; }
    void SetFogEnable(int32_t enable) { m_cbCamera.Edit().g_DistanceFogEnable = enable; }
    void SetFogColor(float3 colour) { m_cbCamera.Edit().g_DistanceFogColor = colour; }
    void SetFogDensity(float density) { m_cbCamera.Edit().g_DistanceFogDensity = density; }
    void WriteCamera() { m_cbCamera.Write(); }

    void SetAmbientLight(float3 colour) { m_cbLight.Edit().g_AmbientLight = colour; }
    // direction is normalised here.
    void SetDirectionalLight(float3 direction, float3 colour);
    void ClearPointLights() { m_cbLight.Edit().g_PL_Num = 0; }
    // Beyond the hundredth a light is dropped (the block is still marked).
    void AddPointLight(float3 colour, float radius, float3 position);
    void WriteLight() { m_cbLight.Write(); }

    const FwConstantBlock<CbCamera>& CameraBlock() const { return m_cbCamera; }
    const FwConstantBlock<CbLight>& LightBlock() const { return m_cbLight; }

    FwModelShader m_modelShader;
    FwEffectShader m_effectShader;
    FwSpriteShader m_spriteShader;

private:
    void BindShared(uint32_t slot, const FwGpuBufferRef& buffer);
    void SetStartingCamera();

    FwConstantBlock<CbCamera> m_cbCamera;
    FwConstantBlock<CbLight> m_cbLight;
};

FwShaderManager* GetShaderManager();

}  // namespace fw
