// With the threshold at 0, fully transparent pixels are dropped instead of blended.
uniform sampler2D g_tex;

in vec2 v_uv;
in vec4 v_color;
flat in float v_alphaTestThreshold;
out vec4 SV_Target;

void main()
{
    vec4 texel = texture(g_tex, v_uv) * v_color;
    if (v_alphaTestThreshold >= texel.a) discard;
    SV_Target = texel;
}
