/*
 * The values go into the shader manager, so the light stays set after this object is gone.
 */
#include "game/scenes/C_SceneLight.h"

#include "graphics/FwShaderManager.h"

namespace fw {

C_SceneLight::C_SceneLight()
{
    FwShaderManager* shaders = GetShaderManager();
    shaders->SetDirectionalLight(kDirection, kColor);
    shaders->SetAmbientLight(kAmbient);
    shaders->WriteLight();
}

}  // namespace fw
