// Nothing but a filtered read: the software renderer runs such a copy on a fast path.
uniform sampler2D g_world;

in vec2 v_uv;
out vec4 SV_Target;

void main() { SV_Target = texture(g_world, v_uv); }
