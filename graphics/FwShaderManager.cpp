/*
 * Sets up the shader programs, the camera block and the light block, and hands out one instance to
 * the whole program. Init makes each block's buffer before binding it, since the slot is given
 * that buffer itself. The starting camera is an ordinary edit of the CPU copy, so WriteCamera has
 * to follow before a draw relies on it.
 */
#include "graphics/FwShaderManager.h"

#include "graphics/FwDirect3D.h"
#include "platform/FwPicture.h"

namespace fw {

void FwShaderManager::Init()
{
    m_modelShader.Create();
    m_effectShader.Create();
    m_spriteShader.Create();
    m_cbCamera.Create();
    BindShared(kCameraSlot, m_cbCamera.Buffer());
    SetStartingCamera();
    m_cbLight.Create();
    BindShared(kLightSlot, m_cbLight.Buffer());
}

void FwShaderManager::BindShared(uint32_t slot, const FwGpuBufferRef& buffer)
{
    if (FwGpuContext* context = GetDirect3D()->m_context.get())
        context->SetConstantBuffer(slot, buffer);
}

void FwShaderManager::SetStartingCamera()
{
    float4x4 cameraWorld = float4x4::Translation(0, 0, -5);
    // The view undoes the camera's placement: the world origin comes out at z = 5, in front of the
    // camera.
    SetView(Inverse(cameraWorld));
    // The picture's own when there is no back buffer to ask.
    float aspect = kPictureAspect;
    const FwTexture* backBuffer = GetDirect3D()->m_backBuffer.get();
    if (backBuffer && backBuffer->Height() > 0)
        aspect = static_cast<float>(backBuffer->Width()) / static_cast<float>(backBuffer->Height());
    const float cot = 1.7320508f;  // cot 30 degrees
    const float nearZ = 0.01f, farZ = 1000.0f;
    // Written for row vectors: w takes the view z, and depth runs from 0 at nearZ to 1 at farZ. At
    // 1600 by 900 the x scale is 1.732 / 1.778, about 0.974.
    SetProjection(float4x4::Rows({cot / aspect, 0, 0, 0}, {0, cot, 0, 0},
                                 {0, 0, farZ / (farZ - nearZ), 1},
                                 {0, 0, -nearZ * farZ / (farZ - nearZ), 0}));
}

void FwShaderManager::Release()
{
    m_modelShader.Release();
    m_effectShader.Release();
    m_spriteShader.Release();
    m_cbCamera.Release();
    m_cbLight.Release();
}

void FwShaderManager::SetDirectionalLight(float3 direction, float3 colour)
{
    CbLight& light = m_cbLight.Edit();
    light.g_DL_Dir = Normalize(direction);
    light.g_DL_Color = colour;
}

void FwShaderManager::AddPointLight(float3 colour, float radius, float3 position)
{
    CbLight& light = m_cbLight.Edit();
    if (light.g_PL_Num >= kMaxPointLights) return;
    // The count is also the next free index, so clearing only zeroes it and old entries stay until
    // overwritten.
    PointLight& entry = light.g_PL[light.g_PL_Num++];
    entry.color = colour;
    entry.radius = radius;
    entry.pos = position;
}

FwShaderManager* GetShaderManager()
{
    static FwShaderManager manager;
    return &manager;
}

}  // namespace fw
