#include "game/stage/C_Skydome.h"

#include "assets/FwGameSystem.h"
#include "graphics/FwShaderManager.h"

namespace fw {

C_Skydome::C_Skydome()
    : skyModel(GetGameSystem()->GetModel("Data/Model/Skydome/Sky.gltf")),
      skyWorld(float4x4::Scale(50, 50, 50) * float4x4::Identity())
{
}

void C_Skydome::Draw()
{
    FwModelShader& shader = GetShaderManager()->m_modelShader;
    // The sky carries its own light in its texture.
    shader.SetLightEnable(0);
    shader.m_worldMatrix = skyWorld;
    shader.DrawModel(skyModel);
    shader.SetLightEnable(1);
}

}  // namespace fw
