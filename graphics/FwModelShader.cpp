/*
 * Draws a model node by node, leaving out nodes that cannot show, and picks for each subset a
 * pixel program with just the features it needs. SetToDevice comes before the draws, because it
 * binds the full program and the constant buffers and forgets what was bound earlier. For each
 * visible node the world matrix is written, then each subset's material is bound, which also
 * records the textures that matter. That record, with the light, fog, fade and depth switches,
 * forms the index of a program built on first use. Material state carries over from subset to
 * subset, so skipped nodes leave a note of theirs.
 */
#include "graphics/FwModelShader.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "assets/FwModel.h"
#include "graphics/EmbeddedShaders.h"
#include "graphics/FwDirect3D.h"
#include "graphics/FwFrustum.h"
#include "graphics/FwShaderManager.h"

namespace fw {

namespace {

// Offsets are in bytes and leave no gaps: 12 for the position, 8 for the UV, 12 for the normal and
// 4 for the colour, ending at 36.
const FwGpuInputElement kModelLayout[] = {
    {"POSITION", 0, FwGpuFormat::Rgb32Float, 0},
    {"TEXCOORD", 0, FwGpuFormat::Rg32Float, 12},
    {"NORMAL", 0, FwGpuFormat::Rgb32Float, 20},
    {"COLOR", 0, FwGpuFormat::Rgba8Unorm, 32},
};

std::vector<FwGpuBinding> Blocks()
{
    return {{"cbObject", 0}, {"cbMaterial", 1}, {"cbCamera", 7}, {"cbLight", 8}};
}

FwGpuSrvRef ViewOf(const std::shared_ptr<FwTexture>& texture)
{
    return texture ? texture->m_srv : nullptr;
}

// Texture slots 0 to 2 must stay the ones BindMaterial fills; the full program and the variants
// share this list, so a material is bound the same way for all of them.
std::vector<FwGpuBinding> PixelBindings()
{
    std::vector<FwGpuBinding> bindings = Blocks();
    bindings.push_back({"g_baseTex", 0, 0});
    bindings.push_back({"g_emissiveTex", 1, 0});
    bindings.push_back({"g_mrTex", 2, 0});
    return bindings;
}

// The shared white texture samples exactly 1, so a program can use the constant instead.
bool Sampled(const std::shared_ptr<FwTexture>& texture)
{
    return texture && texture != GetDirect3D()->m_whiteTexture;
}

// Whether any of the sphere placed by world comes nearer the eye than reach.
bool ComesWithin(const FwBoundingSphere& sphere, const float4x4& world, float3 eye, float reach)
{
    // Holds the squared length of the longest axis until the root is taken. Axes scaled by 2, 3
    // and 1 give 9, so a sphere of radius 1 counts as 3.004; with its centre 10 from the eye it
    // comes within a reach of 7.
    float scale = 0;
    for (int r = 0; r < 3; ++r)
        scale = std::max(scale, world[r][0] * world[r][0] + world[r][1] * world[r][1] +
                                    world[r][2] * world[r][2]);
    // A little more than the sphere: a node drawn without the fade must be wholly beyond it.
    const float radius = sphere.radius * std::sqrt(scale) * 1.001f + 1e-3f;
    return Length(TransformPoint(sphere.center, world) - eye) - radius < reach;
}

}  // namespace

bool FwModelShader::Create()
{
    FwShaderStageSource vertex{shaders::model_vs, Blocks()};
    FwShaderStageSource pixel{shaders::model_ps, PixelBindings()};
    if (!m_program.Create(vertex, kModelLayout, 4, pixel)) {
        Release();
        return false;
    }
    m_cbObject.Create();
    m_cbMaterial.Create();
    FwGpuBlendDesc noColour;
    noColour.writeMask = 0;
    if (FwGpuDevice* device = GetDirect3D()->m_device.get())
        m_noColour = device->CreateBlendState(noColour);
    return true;
}

void FwModelShader::Release()
{
    m_program.Release();
    for (FwGpuShaderRef& variant : m_pixelVariants) variant.reset();
    // A number kept from before would make UseVariant believe its program is still bound and skip
    // binding it.
    m_boundVariant = -1;
    m_noColour.reset();
    m_cbObject.Release();
    m_cbMaterial.Release();
}

void FwModelShader::SetToDevice()
{
    // A material noted by an earlier round of draws must not reach the first subset drawn after
    // this.
    m_passedOver.reset();
    m_program.SetToDevice();
    m_boundVariant = -1;
    if (FwGpuContext* context = GetDirect3D()->m_context.get()) {
        context->SetConstantBuffer(0, m_cbObject.Buffer());
        context->SetConstantBuffer(1, m_cbMaterial.Buffer());
    }
}

void FwModelShader::DrawModel(const FwModel* model, const std::vector<float4x4>* overrides)
{
    if (model) DrawNodes(*model, 1.0f, overrides);
}

void FwModelShader::DrawModel(const FwModel* model, float alpha,
                              const std::vector<float4x4>* overrides)
{
    if (model) DrawNodes(*model, alpha, overrides);
}

void FwModelShader::DrawDepth(const FwModel* model)
{
    FwGpuContext* context = GetDirect3D()->m_context.get();
    // Without the state that masks colour this pass would paint the picture, so it draws nothing
    // instead.
    if (!model || !context || !m_noColour) return;
    const FwGpuBlendStateRef blend = context->GetBlendState();
    context->SetBlendState(m_noColour, nullptr, 0xffffffffu);
    m_depthOnly = true;
    // The nodes stand at their own transforms here, so the depth fits a following DrawModel only
    // if that is given no overrides that move them.
    DrawNodes(*model, 1.0f, nullptr);
    m_depthOnly = false;
    context->SetBlendState(blend, nullptr, 0xffffffffu);
}

void FwModelShader::DrawNodes(const FwModel& model, float alpha,
                              const std::vector<float4x4>* overrides)
{
    // With an alpha of 0 the alpha test drops every pixel: nothing can show.
    const bool invisible = alpha <= 0.0f && m_cbObject.Data().g_AlphaTestThreshold >= 0.0f;
    const CbCamera& camera = GetShaderManager()->CameraBlock().Data();
    const FwFrustumSides sides(camera.g_mV, camera.g_mP);
    const float fadeEnd = m_cbObject.Data().g_NearFade.y;
    for (size_t i = 0; i < model.m_nodes.size(); ++i) {
        const FwModelNode& node = model.m_nodes[i];
        if (!node.mesh) continue;
        // No parent is looked up: either matrix must already lead from the node to model space.
        // With 3 overrides for 5 nodes, nodes 3 and 4 keep their own.
        const float4x4& n = overrides && i < overrides->size() ? (*overrides)[i] : node.transform;
        const float4x4 world = n * m_worldMatrix;
        const auto& subsets = node.mesh->m_subsets;
        if (invisible || !sides.MayShow(node.mesh->m_boundingSphere, world)) {
            PassOver(model, subsets, alpha);
            continue;
        }
        m_nodeNearEye = fadeEnd > 0 &&
                        ComesWithin(node.mesh->m_boundingSphere, world, camera.g_CamPos, fadeEnd);
        node.mesh->SetToDevice();
        // The setters for UV offset, light and near fade only edit this block; their values go out
        // with this Write, together with the matrix.
        m_cbObject.Edit().g_mW = world;
        m_cbObject.Write();
        for (size_t j = 0; j < subsets.size(); ++j) {
            if (subsets[j].faceCount == 0) continue;
            // -1 keeps the previous subset's material bound, even one passed over unseen.
            if (subsets[j].materialIndex != -1) {
                BindMaterial(model, subsets[j].materialIndex, alpha);
                m_passedOver.reset();
            } else if (m_passedOver) {
                BindMaterial(*m_passedOver, m_passedOverAlpha);
                m_passedOver.reset();
            }
            // Has to follow the binding above, which sets the texture bits it reads.
            UseVariant();
            node.mesh->DrawSubset(j);
        }
    }
}

// Walks the subsets as drawing would, so the last valid material wins: indices 2, -1, 5 leave 5
// noted. The material is copied and its alpha kept beside it, since the subset that needs them may
// belong to a later draw with another model and alpha.
void FwModelShader::PassOver(const FwModel& model, const std::vector<FwSubset>& subsets,
                             float alpha)
{
    for (const FwSubset& s : subsets) {
        const int32_t index = s.materialIndex;
        if (s.faceCount == 0 || index < 0 || static_cast<size_t>(index) >= model.m_materials.size())
            continue;
        m_passedOver = model.m_materials[index];
        m_passedOverAlpha = alpha;
    }
}

void FwModelShader::BindMaterial(const FwModel& model, int32_t index, float alpha)
{
    if (index < 0 || static_cast<size_t>(index) >= model.m_materials.size()) return;
    BindMaterial(model.m_materials[index], alpha);
}

void FwModelShader::BindMaterial(const FwMaterial& m, float alpha)
{
    Material& block = m_cbMaterial.Edit().g_Material;
    block.BaseColor = m.baseColorFactor;
    // The fade scales what the material already has: 0.8 at an alpha of 0.5 becomes 0.4. The tint
    // touches only the colour channels, and neither changes the emissive factor.
    block.BaseColor.w *= alpha;
    block.BaseColor.x *= m_tint.x;
    block.BaseColor.y *= m_tint.y;
    block.BaseColor.z *= m_tint.z;
    block.Emissive = m.emissiveFactor;
    block.Metallic = m.metallic;
    block.Roughness = m.roughness;
    m_cbMaterial.Write();
    FwGpuContext* context = GetDirect3D()->m_context.get();
    if (!context) return;
    context->SetShaderResource(0, ViewOf(m.baseColorTexture));
    context->SetShaderResource(1, ViewOf(m.emissiveTexture));
    context->SetShaderResource(2, ViewOf(m.metallicRoughnessTexture));
    m_materialBits = (Sampled(m.baseColorTexture) ? kBaseTex : 0u) |
                     (Sampled(m.emissiveTexture) ? kEmissiveTex : 0u) |
                     (Sampled(m.metallicRoughnessTexture) ? kMrTex : 0u);
}

void FwModelShader::UseVariant()
{
    // Unlit programs never read the lighting textures; without fog none computes it; only a
    // node near the eye pays for the fade.
    const bool lit = m_cbObject.Data().g_LightEnable != 0;
    const bool fog = GetShaderManager()->CameraBlock().Data().g_DistanceFogEnable != 0;
    // Laying down depth needs only what the alpha test reads.
    const uint32_t shaded = (lit ? (m_materialBits | kLit) : (m_materialBits & kBaseTex)) |
                            (fog ? kFog : 0u) | (m_nodeNearEye ? kNearFade : 0u);
    // Lit with a base texture and fog gives 1 + 2 + 16 = 19; unlit without fog, a material with
    // all three textures keeps only 2. The seven bits reach 127 at most, the last index of
    // m_pixelVariants.
    const uint32_t bits = m_depthOnly ? (kDepthOnly | (m_materialBits & kBaseTex)) : shaded;
    // Holds only while nothing else binds a pixel program between draws; after another shader has
    // been used, SetToDevice must run again.
    if (static_cast<int>(bits) == m_boundVariant) return;
    FwGpuShaderRef& variant = m_pixelVariants[bits];
    if (!variant) {
        FwGpuDevice* device = GetDirect3D()->m_device.get();
        if (!device) return;
        // The defines have to stand before the shader text, each on its own line. For bits 19,
        // FW_LIT, FW_BASE_TEX and FW_FOG are 1 and the rest are 0.
        const std::string source = std::string("#define FW_LIT ") + ((bits & kLit) ? "1" : "0") +
                                   "\n#define FW_BASE_TEX " + ((bits & kBaseTex) ? "1" : "0") +
                                   "\n#define FW_EMISSIVE_TEX " +
                                   ((bits & kEmissiveTex) ? "1" : "0") + "\n#define FW_MR_TEX " +
                                   ((bits & kMrTex) ? "1" : "0") + "\n#define FW_FOG " +
                                   ((bits & kFog) ? "1" : "0") + "\n#define FW_DEPTH_ONLY " +
                                   ((bits & kDepthOnly) ? "1" : "0") + "\n#define FW_NEAR_FADE " +
                                   ((bits & kNearFade) ? "1" : "0") + "\n" + shaders::model_ps;
        variant = device->CreatePixelShader(source.c_str(), PixelBindings());
        // Without its own program a draw keeps the full one, which gives the same picture.
        if (!variant) return;
    }
    if (FwGpuContext* context = GetDirect3D()->m_context.get()) context->SetPixelShader(variant);
    m_boundVariant = static_cast<int>(bits);
}

int FwModelShader::PixelVariantCount() const
{
    int count = 0;
    // Entries are null until UseVariant first needs them, and again after Release.
    for (const FwGpuShaderRef& variant : m_pixelVariants) count += variant ? 1 : 0;
    return count;
}

}  // namespace fw
