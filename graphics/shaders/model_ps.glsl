// Metallic-roughness shading: Lambert diffuse plus normalised Blinn-Phong whose
// power follows the gloss, under ambient, one directional and up to 100 point
// lights with a linear fall-off; then optional exponential fog.
struct Material {
    vec4 BaseColor;
    vec3 Emissive;
    float Metallic;
    float Roughness;
};
struct PointLight {
    vec3 color;
    float radius;
    vec3 pos;
    float tmp4;
};
#include "cbObject.glsl"
layout(std140, row_major) uniform cbMaterial {
    Material g_Material;
};
#include "cbCamera.glsl"
layout(std140, row_major) uniform cbLight {
    vec3 g_AmbientLight;
    vec3 g_DL_Dir;
    vec3 g_DL_Color;
    PointLight g_PL[100];
    int g_PL_Num;
};
uniform sampler2D g_baseTex;
uniform sampler2D g_emissiveTex;
uniform sampler2D g_mrTex;

in vec2 v_uv;
in vec3 v_normal;
in vec4 v_color;
in vec3 v_worldPos;
out vec4 SV_Target;

const float kInvPi = 0.31830987;
const float kInvTwoPi = 0.15915494;

// What one light of colour c arriving along L adds, before the material alpha.
vec3 Shade(vec3 N, vec3 V, vec3 L, vec3 c, vec3 diffuseColour, vec3 F0, float power, float norm)
{
    vec3 diffuse = clamp(dot(N, L), 0.0, 1.0) * kInvPi * c * diffuseColour;
    vec3 H = normalize(V + L);
    vec3 specular = pow(clamp(dot(N, H), 0.0, 1.0), power) * norm * c * F0;
    return diffuse + specular;
}

vec3 Lit(vec4 albedo, float am, vec3 toCam, float dist)
{
    vec3 V = toCam / dist;
    vec3 N = normalize(v_normal);
    vec4 mr = texture(g_mrTex, v_uv);
    float metallic = mr.b * g_Material.Metallic;
    float gloss = 1.0 - mr.g * g_Material.Roughness;
    vec3 diffuseColour = albedo.rgb * (1.0 - metallic);
    vec3 F0 = 0.04 + metallic * (albedo.rgb - 0.04);
    float power = exp2(13.0 * gloss);
    float norm = (power + 2.0) * kInvTwoPi;
    vec3 sum = Shade(N, V, -g_DL_Dir, g_DL_Color, diffuseColour, F0, power, norm) * am;
    for (int i = 0; i < g_PL_Num && i < 100; ++i) {
        vec3 Lv = g_PL[i].pos - v_worldPos;
        float d = length(Lv);
        if (d < g_PL[i].radius) {
            float att = clamp(1.0 - d / g_PL[i].radius, 0.0, 1.0);
            sum += Shade(N, V, Lv / d, g_PL[i].color * att, diffuseColour, F0, power, norm) * am;
        }
    }
    vec3 emissive = texture(g_emissiveTex, v_uv).rgb * g_Material.Emissive;
    return sum + albedo.rgb * g_AmbientLight * am + emissive * am;
}

void main()
{
    vec4 albedo = texture(g_baseTex, v_uv) * g_Material.BaseColor * v_color;
    float am = g_Material.BaseColor.a;
    if (g_AlphaTestThreshold >= albedo.a) discard;
    vec3 toCam = g_CamPos - v_worldPos;
    float dist = length(toCam);
    vec3 colour = g_LightEnable == 0 ? albedo.rgb * am : Lit(albedo, am, toCam, dist);
    float f = min(1.0 / exp2(dist * g_DistanceFogDensity * 1.442695), 1.0);
    vec3 fogged = g_DistanceFogColor + f * (colour - g_DistanceFogColor);
    SV_Target = vec4(g_DistanceFogEnable != 0 ? fogged : colour, albedo.a);
}
