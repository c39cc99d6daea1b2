// Metallic-roughness shading: Lambert diffuse plus normalised Blinn-Phong whose
// power follows the gloss, under ambient, one directional and up to 100 point
// lights with a linear fall-off; then optional exponential fog.
// Each program is built for what its draws need: FW_LIT (0 unlit, 1 lit, 2 as the object's
// light switch says), FW_BASE_TEX, FW_EMISSIVE_TEX and FW_MR_TEX for textures that are not
// the 1x1 white one, FW_FOG for a camera with its fog on, FW_DEPTH_ONLY for a pass that
// only lays down depth (the alpha test still drops what it would drop), and FW_NEAR_FADE
// (0 none, 1 always, 2 as the object's distances say) for faces that fade out near the eye.
// The software renderer pays for every instruction in every pixel, even in branches no pixel
// takes. The object's and the material's values arrive as flat inputs,
// so writing them between draws leaves the pixel stage's state alone.
#ifndef FW_LIT
#define FW_LIT 2
#endif
#ifndef FW_BASE_TEX
#define FW_BASE_TEX 1
#endif
#ifndef FW_EMISSIVE_TEX
#define FW_EMISSIVE_TEX 1
#endif
#ifndef FW_MR_TEX
#define FW_MR_TEX 1
#endif
#ifndef FW_FOG
#define FW_FOG 1
#endif
#ifndef FW_DEPTH_ONLY
#define FW_DEPTH_ONLY 0
#endif
#ifndef FW_NEAR_FADE
#define FW_NEAR_FADE 2
#endif
struct PointLight {
    vec3 color;
    float radius;
    vec3 pos;
    float tmp4;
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
flat in vec4 v_baseColor;
flat in vec4 v_emissiveMetallic;    // emissive factor, metallic factor
flat in vec2 v_roughnessThreshold;  // roughness factor, alpha-test threshold
flat in int v_lightEnable;
#if FW_NEAR_FADE != 0
flat in vec2 v_nearFade;  // nothing shows nearer the eye than x, all of it from y on
#endif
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

#if FW_LIT != 0
vec3 Lit(vec4 albedo, float am, vec3 toCam, float dist)
{
    vec3 V = toCam / dist;
    vec3 N = normalize(v_normal);
#if FW_MR_TEX
    vec4 mr = texture(g_mrTex, v_uv);
#else
    vec4 mr = vec4(1.0);
#endif
    float metallic = mr.b * v_emissiveMetallic.w;
    float gloss = 1.0 - mr.g * v_roughnessThreshold.x;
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
#if FW_EMISSIVE_TEX
    vec3 emissive = texture(g_emissiveTex, v_uv).rgb * v_emissiveMetallic.xyz;
#else
    vec3 emissive = v_emissiveMetallic.xyz;
#endif
    return sum + albedo.rgb * g_AmbientLight * am + emissive * am;
}
#endif

void main()
{
#if FW_BASE_TEX
    vec4 albedo = texture(g_baseTex, v_uv) * v_baseColor * v_color;
#else
    vec4 albedo = v_baseColor * v_color;
#endif
    float am = v_baseColor.a;
#if FW_NEAR_FADE != 0
    // Faded through alpha, so a face that has gone is dropped by the alpha test.
    vec3 toCam = g_CamPos - v_worldPos;
    float dist = length(toCam);
#if FW_NEAR_FADE == 1
    albedo.a *= smoothstep(v_nearFade.x, v_nearFade.y, dist);
#else
    if (v_nearFade.y > 0.0) albedo.a *= smoothstep(v_nearFade.x, v_nearFade.y, dist);
#endif
#endif
    if (v_roughnessThreshold.y >= albedo.a) discard;
#if FW_DEPTH_ONLY
    SV_Target = vec4(0.0);
    return;
#endif
#if FW_NEAR_FADE == 0
    vec3 toCam = g_CamPos - v_worldPos;
    float dist = length(toCam);
#endif
#if FW_LIT == 0
    vec3 colour = albedo.rgb * am;
#elif FW_LIT == 1
    vec3 colour = Lit(albedo, am, toCam, dist);
#else
    vec3 colour = v_lightEnable == 0 ? albedo.rgb * am : Lit(albedo, am, toCam, dist);
#endif
#if FW_FOG
    float f = min(1.0 / exp2(dist * g_DistanceFogDensity * 1.442695), 1.0);
    vec3 fogged = g_DistanceFogColor + f * (colour - g_DistanceFogColor);
    SV_Target = vec4(g_DistanceFogEnable != 0 ? fogged : colour, albedo.a);
#else
    SV_Target = vec4(colour, albedo.a);
#endif
}
