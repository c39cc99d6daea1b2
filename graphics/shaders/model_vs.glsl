// Lit glTF models: world position, scrolled uv and world normal for the pixel stage.
#include "cbObject.glsl"
#include "cbCamera.glsl"

in vec3 POSITION;
in vec2 TEXCOORD;
in vec3 NORMAL;
in vec4 COLOR;
out vec2 v_uv;
out vec3 v_normal;
out vec4 v_color;
out vec3 v_worldPos;

void main()
{
    vec4 worldPos = vec4(POSITION, 1.0) * g_mW;
    gl_Position = FwClip(worldPos * g_mV * g_mP);
    v_uv = TEXCOORD * g_UVTiling + g_UVOffset;
    v_normal = normalize(NORMAL * mat3(g_mW));
    v_color = COLOR;
    v_worldPos = worldPos.xyz;
}
