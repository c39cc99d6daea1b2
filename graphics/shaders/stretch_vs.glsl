// The world's picture over the whole target: corners in clip space, with their texels.
in vec3 POSITION;
in vec2 TEXCOORD;
out vec2 v_uv;

void main()
{
    gl_Position = FwClip(vec4(POSITION, 1.0));
    v_uv = TEXCOORD;
}
