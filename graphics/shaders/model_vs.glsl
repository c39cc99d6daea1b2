// Lit glTF models: world position, scrolled uv and world normal for the pixel stage, and the
// object's and material's values handed on flat.
struct Material {
    vec4 BaseColor;
    vec3 Emissive;
    float Metallic;
    float Roughness;
};
#include "cbObject.glsl"
layout(std140, row_major) uniform cbMaterial {
    Material g_Material;
};
#include "cbCamera.glsl"

in vec3 POSITION;
in vec2 TEXCOORD;
in vec3 NORMAL;
in vec4 COLOR;
out vec2 v_uv;
out vec3 v_normal;
out vec4 v_color;
out vec3 v_worldPos;
flat out vec4 v_baseColor;
flat out vec4 v_emissiveMetallic;
flat out vec2 v_roughnessThreshold;
flat out int v_lightEnable;
flat out vec2 v_nearFade;

void main()
{
    vec4 worldPos = vec4(POSITION, 1.0) * g_mW;
    gl_Position = FwClip(worldPos * g_mV * g_mP);
    v_uv = TEXCOORD * g_UVTiling + g_UVOffset;
    v_normal = normalize(NORMAL * mat3(g_mW));
    v_color = COLOR;
    v_worldPos = worldPos.xyz;
    v_baseColor = g_Material.BaseColor;
    v_emissiveMetallic = vec4(g_Material.Emissive, g_Material.Metallic);
    v_roughnessThreshold = vec2(g_Material.Roughness, g_AlphaTestThreshold);
    v_lightEnable = g_LightEnable;
    v_nearFade = g_NearFade;
}
