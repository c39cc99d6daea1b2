#pragma once
// The lit program every glTF model is drawn with: metallic-roughness materials,
// ambient, one directional and up to 100 point lights, an alpha test,
// optional distance fog and an optional fade of the faces near the eye.
// Use: SetToDevice; set m_worldMatrix (and the UV offset, light switch or near
// fade if needed); DrawModel.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "assets/FwModel.h"
#include "graphics/FwConstantBlock.h"
#include "graphics/FwShaderProgram.h"
#include "math/FwMath.h"

namespace fw {

struct CbObject {
    float4x4 g_mW;
    float2 g_UVOffset;
    float2 g_UVTiling{1, 1};
    int32_t g_LightEnable = 1;
    float g_AlphaTestThreshold = 0;
    // Distances from the eye: nothing shows nearer than x, all of it from y on; y = 0: no fade.
    float2 g_NearFade{0, 0};
};
static_assert(sizeof(CbObject) == 96);
static_assert(offsetof(CbObject, g_UVOffset) == 64);
static_assert(offsetof(CbObject, g_UVTiling) == 72);
static_assert(offsetof(CbObject, g_LightEnable) == 80);
static_assert(offsetof(CbObject, g_AlphaTestThreshold) == 84);
static_assert(offsetof(CbObject, g_NearFade) == 88);

struct Material {
    float4 BaseColor;
    float3 Emissive;
    float Metallic = 0;
    float Roughness = 0;
    float filler[3] = {0, 0, 0};
};
static_assert(sizeof(Material) == 48);
static_assert(offsetof(Material, Emissive) == 16);
static_assert(offsetof(Material, Metallic) == 28);
static_assert(offsetof(Material, Roughness) == 32);

struct CbMaterial {
    Material g_Material;
};

class FwModelShader {
public:
    FwModelShader() = default;
    FwModelShader(const FwModelShader&) = delete;
    FwModelShader& operator=(const FwModelShader&) = delete;

    bool Create();
    void Release();
    // Binds the program, cbObject at slot 0 and cbMaterial at slot 1.
    void SetToDevice();

    // Each node i is drawn with overrides[i] in place of its own transform when the
    // list reaches that far; the alpha form fades the whole model.
    void DrawModel(const FwModel* model, const std::vector<float4x4>* overrides = nullptr);
    void DrawModel(const FwModel* model, float alpha,
                   const std::vector<float4x4>* overrides = nullptr);
    // Lays down the model's depth without shading or writing colour, so that drawing it
    // next shades only the pixels that show: where its own parts hide each other, the
    // picture is the same for a fraction of the work.
    void DrawDepth(const FwModel* model);

    void SetUVOffset(float2 offset) { m_cbObject.Edit().g_UVOffset = offset; }
    // Multiplies every material's base colour from the next material bound on (1, 1, 1: as
    // designed); a ghost of another player's run wears one.
    void SetTint(float3 tint) { m_tint = tint; }
    void SetLightEnable(int32_t enable) { m_cbObject.Edit().g_LightEnable = enable; }
    // Faces nearer the eye than end fade out smoothly, to nothing at start (0 <= start < end);
    // SetNearFade(0, 0) turns it off. A node wholly beyond end is drawn with the program it
    // would have without the fade, so from further away it is the same picture.
    void SetNearFade(float start, float end) { m_cbObject.Edit().g_NearFade = {start, end}; }

    const FwConstantBlock<CbObject>& ObjectBlock() const { return m_cbObject; }
    const FwConstantBlock<CbMaterial>& MaterialBlock() const { return m_cbMaterial; }

    // The world matrix of the object about to be drawn.
    float4x4 m_worldMatrix;

    // Pixel programs built so far, of the 128 that what a draw needs can ask for.
    int PixelVariantCount() const;

private:
    enum VariantBit : uint32_t {
        kLit = 1,
        kBaseTex = 2,
        kEmissiveTex = 4,
        kMrTex = 8,
        kFog = 16,
        kDepthOnly = 32,
        kNearFade = 64
    };
    void DrawNodes(const FwModel& model, float alpha, const std::vector<float4x4>* overrides);
    void BindMaterial(const FwModel& model, int32_t index, float alpha);
    void BindMaterial(const FwMaterial& material, float alpha);
    // A node that cannot show is not drawn; the material its subsets would have left bound
    // is bound when a later subset keeps the previous one.
    void PassOver(const FwModel& model, const std::vector<FwSubset>& subsets, float alpha);
    // Binds the pixel program built for the lit switch and the bound material's textures.
    void UseVariant();

    FwShaderProgram m_program;
    std::array<FwGpuShaderRef, 128> m_pixelVariants;
    FwGpuBlendStateRef m_noColour;
    float3 m_tint{1, 1, 1};
    bool m_depthOnly = false;
    bool m_nodeNearEye = false;  // the node being drawn comes within the near fade
    uint32_t m_materialBits = kBaseTex | kEmissiveTex | kMrTex;
    int m_boundVariant = -1;  // -1: the program bound by SetToDevice
    FwConstantBlock<CbObject> m_cbObject;
    FwConstantBlock<CbMaterial> m_cbMaterial;
    std::optional<FwMaterial> m_passedOver;
    float m_passedOverAlpha = 1;
};

}  // namespace fw
