// Sprites: 2D positions in pixels around the screen centre, placed by g_mTransform.
layout(std140, row_major) uniform cbSprite {
    mat4 g_mTransform;
    vec4 g_color;
};
layout(std140, row_major) uniform cbProjection {
    mat4 g_mProj;
};

in vec3 POSITION;
in vec2 TEXCOORD;
out vec2 v_uv;
// The pixel stage gets the colour from here, so that it reads no constant block: software
// GL rebuilds its pixel state whenever a block the pixel stage reads changes.
flat out vec4 v_color;

void main()
{
    gl_Position = FwClip(vec4(POSITION, 1.0) * g_mTransform * g_mProj);
    v_uv = TEXCOORD;
    v_color = g_color;
}
