// Nearly transparent texels are dropped, not blended, so they leave no depth either.
uniform sampler2D g_inputTex;

in vec2 v_uv;
flat in vec4 v_color;
out vec4 SV_Target;

void main()
{
    vec4 texel = texture(g_inputTex, v_uv);
    if (texel.a < 0.1) discard;
    SV_Target = texel * v_color;
}
