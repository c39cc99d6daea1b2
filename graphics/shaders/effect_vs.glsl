// Unlit, vertex-coloured geometry in world space (the shadow and the wind streaks).
layout(std140, row_major) uniform cbPerObject {
    mat4 g_mW;
    vec2 g_UVOffset;
    vec2 g_UVTiling;
    float g_AlphaTestThreshold;
};
#include "cbCamera.glsl"

in vec3 POSITION;
in vec2 TEXCOORD;
in vec4 COLOR;
out vec2 v_uv;
out vec4 v_color;
// Handed to the pixel stage so that it reads no constant block (see sprite_vs).
flat out float v_alphaTestThreshold;

void main()
{
    vec4 worldPos = vec4(POSITION, 1.0) * g_mW;
    gl_Position = FwClip(worldPos * g_mV * g_mP);
    v_uv = TEXCOORD * g_UVTiling + g_UVOffset;
    v_color = COLOR;
    v_alphaTestThreshold = g_AlphaTestThreshold;
}
