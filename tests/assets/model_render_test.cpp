// Loads a lit quad from a glTF file and draws it with the model shader on the
// software renderer; the pixel read back must match the lighting computed here.

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "assets/FwModel.h"
#include "graphics/FwDirect3D.h"
#include "graphics/FwShaderManager.h"
#include "platform/FwWindow.h"
#include "tests/assets/GltfFixture.h"

using namespace fw;
using fixture::Gltf;
using fixture::json;

namespace {

using Rgba = std::array<int, 4>;

// Made at first use and shared by the tests here, while device and shaders are rebuilt for each
// one. It is not deleted, so no window destructor runs at exit.
FwWindow& SharedWindow()
{
    static FwWindow* window = [] {
        FwWindow::SetHeadless(true);
        auto* w = new FwWindow;
        if (!w->Create(1280, 720, "BREEZE RIG", "Window")) std::abort();
        return w;
    }();
    return *window;
}

// The light and camera of every case.
const float3 kAmbient{0.2f, 0.15f, 0.1f};
const float3 kSunDir{0.3f, -0.5f, 1.0f};  // travelling towards +z, into the quad's face
const float3 kSunColour{0.8f, 0.8f, 0.7f};
const float3 kLampPos{0.5f, 0.5f, -1.0f};
const float3 kLampColour{1.0f, 0.5f, 0.2f};
// The lamp hangs one unit in front of the quad, so the point straight behind it gets 1 - 1/3, two
// thirds of the lamp's colour.
const float kLampRadius = 3.0f;
// Three units from the quad's plane; WorldAt has that 3 written into it, so change both together.
const float3 kEye{0, 0, -3};
const uint8_t kTexel[4] = {200, 255, 128, 255};
const uint8_t kVertexColour[4] = {255, 230, 204, 255};
const float4 kBaseFactor{0.8f, 0.6f, 0.4f, 1.0f};
const float kMetallic = 0.5f, kRoughness = 0.8f;
const float3 kEmissive{0.1f, 0.05f, 0.0f};

struct Fog {
    int enable = 0;
    float3 colour{1, 1, 1};
    float density = 0.001f;
};

float Saturate(float x) { return std::clamp(x, 0.0f, 1.0f); }
float3 Mul(float3 a, float3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

// The lit colour of the quad at world point p (normal -z), material alpha scaled by alpha.
float4 ExpectedColour(float3 p, float alpha, int lightEnable, const Fog& fog)
{
    const float3 vertex{kVertexColour[0] / 255.0f, kVertexColour[1] / 255.0f,
                        kVertexColour[2] / 255.0f};
    const float3 texel{kTexel[0] / 255.0f, kTexel[1] / 255.0f, kTexel[2] / 255.0f};
    // Texel, base factor and vertex colour multiply per channel. Red is 200/255 * 0.8 * 1, about
    // 0.627.
    const float3 albedo = Mul(Mul(texel, {kBaseFactor.x, kBaseFactor.y, kBaseFactor.z}), vertex);
    const float am = kBaseFactor.w * alpha;
    const float3 toCam = kEye - p;
    const float dist = Length(toCam);
    // The unlit result: albedo scaled by alpha, without ambient or emissive. With lighting on, it
    // is replaced below.
    float3 colour = albedo * am;
    if (lightEnable) {
        const float3 N{0, 0, -1}, V = toCam / dist;
        const float metallic = 1.0f * kMetallic,
                    gloss = 1.0f - 1.0f * kRoughness;  // white mr texture
        const float3 diffuseColour = albedo * (1 - metallic);
        // Reflectance at the surface slides from 0.04 for a non-metal to the albedo for a full
        // metal. Red at metallic 0.5 is 0.04 + (0.627 - 0.04) * 0.5, about 0.334.
        const float3 f0 =
            float3{0.04f, 0.04f, 0.04f} + (albedo - float3{0.04f, 0.04f, 0.04f}) * metallic;
        // Gloss 0.2 gives an exponent of 2^2.6, about 6.06, and a normalising factor of 8.06 /
        // 6.28, about 1.28.
        const float power = std::exp2(13 * gloss), norm = (power + 2) / (2 * 3.14159265f);
        // One light's share: a Lambert term divided by pi plus a normalised Blinn-Phong highlight
        // around the half vector. L must be of unit length and point from the surface to the
        // light.
        auto shade = [&](float3 L, float3 c) {
            const float3 diffuse = Mul(c, diffuseColour) * (Saturate(Dot(N, L)) / 3.14159265f);
            const float3 H = Normalize(V + L);
            const float3 specular = Mul(c, f0) * (std::pow(Saturate(Dot(N, H)), power) * norm);
            return (diffuse + specular) * am;
        };
        // kSunDir is the way the light travels, so it is negated to point back at the sun. Its dot
        // product with the normal is then about 0.86; unnegated it would clamp to zero.
        float3 sum = shade(-Normalize(kSunDir), kSunColour);
        const float3 lv = kLampPos - p;
        const float d = Length(lv);
        // The lamp fades linearly with distance and adds nothing from its radius outwards.
        if (d < kLampRadius) sum += shade(lv / d, kLampColour * Saturate(1 - d / kLampRadius));
        colour = sum + Mul(albedo, kAmbient) * am + kEmissive * am;  // white emissive texture
    }
    if (fog.enable) {
        // The share of the quad's own colour that survives the fog. At distance 3 and density 0.2
        // it is exp(-0.6), about 0.55.
        const float f = std::min(std::exp(-dist * fog.density), 1.0f);
        // Fog comes after lighting and is not scaled by alpha; the returned alpha stays as it was.
        colour = fog.colour + (colour - fog.colour) * f;
    }
    return {colour.x, colour.y, colour.z, am};
}

Rgba ToBytes(float4 c)
{
    auto byte = [](float v) { return static_cast<int>(std::lround(Saturate(v) * 255)); };
    return {byte(c.x), byte(c.y), byte(c.z), byte(c.w)};
}

void PrintTo(const Rgba& c, std::ostream* os)
{
    *os << "(" << c[0] << ", " << c[1] << ", " << c[2] << ", " << c[3] << ")";
}

// Allows two byte steps per channel by default, since this file and the renderer may round
// differently. The failure message shows both colours.
testing::AssertionResult Near(Rgba actual, Rgba expected, int tolerance = 2)
{
    for (int i = 0; i < 4; ++i)
        if (std::abs(actual[i] - expected[i]) > tolerance) {
            std::ostringstream os;
            PrintTo(actual, &os);
            os << " is not within " << tolerance << " of ";
            PrintTo(expected, &os);
            return testing::AssertionFailure() << os.str();
        }
    return testing::AssertionSuccess();
}

// A 2 x 2 quad in the plane z = 0 facing the camera, with a textured material.
// The image is stored as quad.png and named "Quad.PNG", as modelling tools do.
void WriteQuadModel(const fixture::TempDir& dir)
{
    Gltf g;
    // The file's quad faces +z, as its normals say; the loader's change of handedness turns it
    // towards the camera at -z, which is why ExpectedColour uses a normal of -z.
    int pos = g.Vec3({-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0});
    int nrm = g.Vec3({0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1});
    int uv = g.Floats({0, 1, 1, 1, 1, 0, 0, 0}, "VEC2", 2);
    std::vector<uint8_t> colours;
    for (int v = 0; v < 4; ++v) colours.insert(colours.end(), kVertexColour, kVertexColour + 4);
    // Colours are stored as bytes and have to reach the shader divided by 255, as ExpectedColour
    // does: 230 becomes about 0.902.
    int col = g.Accessor(g.View(colours.data(), colours.size()), 5121, 4, "VEC4", true);
    int idx = g.Indices({0, 1, 2, 0, 2, 3});
    json prim = Gltf::Primitive(pos, idx, 0);
    prim["attributes"]["NORMAL"] = nrm;
    prim["attributes"]["TEXCOORD_0"] = uv;
    prim["attributes"]["COLOR_0"] = col;
    g.Mesh({prim});
    // The meshless node comes first, so the quad is node 1. The override test relies on this
    // order.
    g.Node({{"name", "empty"}});
    g.Node({{"name", "quad"}, {"mesh", 0}});
    g.Scene({0, 1});
    g.doc["images"] = {{{"uri", "Quad.PNG"}}, {{"uri", "missing.png"}}};
    // Materials refer to textures and textures to images, so the metallic-roughness index 1 leads
    // to missing.png, which is not written to disk.
    g.doc["textures"] = {{{"source", 0}}, {{"source", 1}}};
    g.doc["materials"] = {
        {{"name", "lit"},
         {"pbrMetallicRoughness",
          {{"baseColorFactor", {kBaseFactor.x, kBaseFactor.y, kBaseFactor.z, kBaseFactor.w}},
           {"baseColorTexture", {{"index", 0}}},
           {"metallicRoughnessTexture", {{"index", 1}}},
           {"metallicFactor", kMetallic},
           {"roughnessFactor", kRoughness}}},
         {"emissiveFactor", {kEmissive.x, kEmissive.y, kEmissive.z}}}};
    fixture::WriteFile(dir / "Model/Quad.gltf", g.Text());
    // A single texel gives the same colour at every texture coordinate, so the expected colour
    // needs no filtering.
    ASSERT_TRUE(stbi_write_png((dir / "Model/quad.png").c_str(), 1, 1, 4, kTexel, 4));
}

class ModelRender : public testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        // The device comes first because the shaders and the model's textures are created on it.
        ASSERT_TRUE(GetDirect3D()->Init(SharedWindow(), 1280, 720, false, error)) << error;
        GetShaderManager()->Init();
        WriteQuadModel(dir);
        testing::internal::CaptureStdout();
        // Kept in a flag for the tests to assert; output is captured so loader messages stay out
        // of the test log.
        loaded = model.Load(dir / "Model/Quad.gltf");
        testing::internal::GetCapturedStdout();
        SetScene();
    }
    void TearDown() override
    {
        // Drops the model's GPU resources while the device still exists. As a fixture member it
        // would otherwise outlive the device, because members are destroyed after TearDown.
        model = FwModel();
        GetShaderManager()->Release();
        GetDirect3D()->Release();
    }

    void SetScene(const Fog& fog = {})
    {
        FwShaderManager& sm = *GetShaderManager();
        sm.SetView(float4x4::LookAtLH(kEye, {0, 0, 0}, {0, 1, 0}));
        // WorldAt inverts this projection, so the 60 degree angle and the 1280 by 720 aspect must
        // agree with the numbers there.
        sm.SetProjection(float4x4::PerspectiveFovLH(60 * kDegToRad, 1280.0f / 720, 0.01f, 1000.0f));
        sm.SetCameraPosition(kEye);
        sm.SetFogEnable(fog.enable);
        sm.SetFogColor(fog.colour);
        sm.SetFogDensity(fog.density);
        // Follows the camera and fog setters, as WriteLight follows the light setters; put a new
        // setter ahead of the matching write.
        sm.WriteCamera();
        sm.SetAmbientLight(kAmbient);
        sm.SetDirectionalLight(kSunDir, kSunColour);
        // SetScene runs again for each fog case, and without this the lamps would pile up and
        // brighten the later cases.
        sm.ClearPointLights();
        sm.AddPointLight(kLampColour, kLampRadius, kLampPos);
        sm.WriteLight();
    }

    // Clears to blue, draws the model and reads pixel (x, y) from the top-left corner.
    Rgba DrawAndRead(int x, int y, float alpha, int lightEnable,
                     const std::vector<float4x4>* overrides = nullptr)
    {
        const float blue[4] = {0, 0, 1, 1};
        GetDirect3D()->ClearRenderTarget(blue);
        GetDirect3D()->ClearDepthStencil(1, 0);
        FwModelShader& shader = GetShaderManager()->m_modelShader;
        shader.SetToDevice();
        shader.m_worldMatrix = float4x4::Identity();
        shader.SetLightEnable(lightEnable);
        // Full alpha goes through the overload without an alpha argument, so the cases exercise
        // both overloads.
        if (alpha == 1.0f)
            shader.DrawModel(&model, overrides);
        else
            shader.DrawModel(&model, alpha, overrides);
        std::vector<uint8_t> screen;
        int w = 0, h = 0;
        EXPECT_TRUE(GetDirect3D()->ReadBackBuffer(screen, w, h));
        // Rows start at the top with four bytes per pixel, so pixel (640, 360) begins at byte (360
        // * 1280 + 640) * 4.
        const uint8_t* p = &screen[(static_cast<size_t>(y) * w + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }

    // The point of the plane z = 0 seen through the centre of pixel (x, y).
    static float3 WorldAt(int x, int y)
    {
        // The half moves from the pixel's corner to its centre. Screen y runs down and clip space
        // y runs up, hence the subtraction from 1.
        const float ndcX = (x + 0.5f) / 1280 * 2 - 1, ndcY = 1 - (y + 0.5f) / 720 * 2;
        const float cot = 1 / std::tan(30 * kDegToRad);
        // Undoes the projection at view depth 3: x is divided by cot / aspect and y by cot. Pixel
        // (760, 300) lands at about (0.58, 0.29), well inside the quad.
        return {ndcX * 3 / (cot / (1280.0f / 720)), ndcY * 3 / cot, 0};
    }

    fixture::TempDir dir;
    FwModel model;
    bool loaded = false;
};

}  // namespace

TEST_F(ModelRender, MaterialTexturesComeFromTheModelsFolder)
{
    ASSERT_TRUE(loaded);
    ASSERT_EQ(model.m_materials.size(), 1u);
    const FwMaterial& m = model.m_materials[0];
    // Found in whatever case it is stored, through the doubled separator.
    EXPECT_EQ(m.baseColorTexture->m_filepath, dir / "Model//Quad.PNG");
    EXPECT_TRUE(m.baseColorTexture->m_srv);
    const auto& white = GetDirect3D()->m_whiteTexture;
    EXPECT_EQ(m.metallicRoughnessTexture, white);  // missing.png
    EXPECT_EQ(m.emissiveTexture, white);           // no texture named
    // Unlike the other slots, an unnamed normal texture is not replaced by shared white: the
    // object exists but has no view, which tells a missing normal map from a real one.
    ASSERT_TRUE(m.normalTexture);
    EXPECT_NE(m.normalTexture, white);
    EXPECT_FALSE(m.normalTexture->m_srv);
    EXPECT_FLOAT_EQ(m.metallic, kMetallic);
    ASSERT_EQ(model.m_nodes.size(), 2u);
    EXPECT_FALSE(model.m_nodes[0].mesh);
    ASSERT_TRUE(model.m_nodes[1].mesh);
    EXPECT_EQ(model.m_nodes[1].mesh->m_faces.size(), 2u);
    ASSERT_EQ(model.m_rootNodes.size(), 2u);
    // The root list points at the same mesh object as the node list, not at a copy.
    EXPECT_EQ(model.m_rootNodes[1].mesh, model.m_nodes[1].mesh);
}

TEST_F(ModelRender, PixelsMatchTheLightingFormula)
{
    ASSERT_TRUE(loaded);
    struct {
        const char* name;
        float alpha;
        int lightEnable;
        Fog fog;
    } cases[] = {
        {"lit", 1.0f, 1, {}},
        {"unlit", 1.0f, 0, {}},
        {"half alpha", 0.5f, 1, {}},
        {"fog", 1.0f, 1, {1, {0.3f, 0.6f, 0.9f}, 0.2f}},
    };
    // All three lie on the quad; the two off-centre ones change the view vector and lamp distance,
    // so an error in either would show.
    const int points[][2] = {{640, 360}, {760, 300}, {520, 420}};
    for (const auto& c : cases) {
        SetScene(c.fog);
        for (const auto& pt : points) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(pt[0]) + "," +
                         std::to_string(pt[1]));
            const float4 colour =
                ExpectedColour(WorldAt(pt[0], pt[1]), c.alpha, c.lightEnable, c.fog);
            // A channel clamped at 1 would match however far the formula overshot.
            ASSERT_LT(std::max({colour.x, colour.y, colour.z}), 1.0f);  // no channel saturates
            // Blended over the blue background by the device's alpha blending.
            const float a = colour.w;
            // Alpha counts twice: once inside the returned colour and again in the blend. At alpha
            // 0.5 the background adds 0.5 to blue, and the stored alpha comes back to 1.
            const float4 blended{colour.x * a, colour.y * a, colour.z * a + (1 - a), a + (1 - a)};
            EXPECT_TRUE(Near(DrawAndRead(pt[0], pt[1], c.alpha, c.lightEnable), ToBytes(blended)));
        }
    }
}

// Programs are built for the textures a material really samples; a white image of its own
// must draw exactly as the shared white texture that stands in for a missing one.
TEST_F(ModelRender, SampledWhiteTexturesDrawLikeMissingOnes)
{
    ASSERT_TRUE(loaded);
    FwMaterial& m = model.m_materials[0];
    const int points[][2] = {{640, 360}, {760, 300}};
    std::vector<Rgba> shared;
    for (int lightEnable : {1, 0})
        for (const auto& pt : points) shared.push_back(DrawAndRead(pt[0], pt[1], 1, lightEnable));
    // Counted after both lit and unlit draws, so programs already built for them do not enter the
    // difference checked at the end.
    const int before = GetShaderManager()->m_modelShader.PixelVariantCount();

    static const uint8_t kWhite[4] = {255, 255, 255, 255};
    FwGpuSubresourceData data{kWhite, 4};
    auto white = std::make_shared<FwTexture>();
    ASSERT_TRUE(white->Create(1, 1, FwGpuFormat::Rgba8Unorm, 1, &data));
    // The same white pixel in a different object from the shared texture, so the material now
    // counts as having these textures.
    m.metallicRoughnessTexture = white;
    m.emissiveTexture = white;
    std::vector<Rgba> sampled;
    for (int lightEnable : {1, 0})
        for (const auto& pt : points) sampled.push_back(DrawAndRead(pt[0], pt[1], 1, lightEnable));
    EXPECT_EQ(sampled, shared);
    // Lit, it now samples both textures: one more program. Unlit never reads them.
    EXPECT_EQ(GetShaderManager()->m_modelShader.PixelVariantCount(), before + 1);
}

TEST_F(ModelRender, OverridesReplaceTheTransformsOfTheFirstNodes)
{
    ASSERT_TRUE(loaded);
    const Rgba blue{0, 0, 255, 255};
    // Fifty units sideways is far off screen, as the view reaches only about 3 units to each side
    // at the quad's depth. The background blue shows instead.
    const std::vector<float4x4> moveQuad = {float4x4::Identity(), float4x4::Translation(50, 0, 0)};
    const std::vector<float4x4> short1 = {float4x4::Translation(50, 0, 0)};  // node 0 has no mesh
    EXPECT_EQ(DrawAndRead(640, 360, 1.0f, 1, &moveQuad), blue);
    // A list shorter than the node list is allowed: the quad at index 1 has no entry and keeps its
    // own transform.
    EXPECT_NE(DrawAndRead(640, 360, 1.0f, 1, &short1), blue);
    EXPECT_NE(DrawAndRead(640, 360, 1.0f, 1, nullptr), blue);
    GetShaderManager()->m_modelShader.DrawModel(nullptr);  // nothing to draw, no crash
}

TEST_F(ModelRender, SubsetsWithoutAMaterialKeepThePreviousOne)
{
    // Two quads side by side: the left one red, an empty green subset, the right one with
    // no material of its own.
    std::vector<FwVertex> vertices;
    // Vertices 0 to 3 span x from -1 to 0 and vertices 4 to 7 from 0 to 1, which the face indices
    // below count on.
    for (float x0 : {-1.0f, 0.0f})
        for (float2 c : {float2{0, 0}, float2{1, 0}, float2{1, 1}, float2{0, 1}}) {
            FwVertex v;
            v.position = {x0 + c.x, c.y - 0.5f, 0};
            v.normal = {0, 0, -1};
            vertices.push_back(v);
        }
    const std::vector<FwFace> faces = {{{0, 1, 2}}, {{0, 2, 3}}, {{4, 5, 6}}, {{4, 6, 7}}};
    // Material, first face, face count. The green subset covers no faces, and -1 means no
    // material.
    const std::vector<FwSubset> subsets = {{0, 0, 2}, {1, 2, 0}, {-1, 2, 2}};
    FwModel own;
    own.m_nodes.resize(1);
    own.m_nodes[0].mesh = std::make_shared<FwMesh>();
    own.m_nodes[0].mesh->Create(vertices, faces, subsets);
    own.m_materials.resize(2);
    // These materials skip the loader, so the white textures it would supply are set by hand.
    for (FwMaterial& m : own.m_materials)
        m.baseColorTexture = m.emissiveTexture = m.metallicRoughnessTexture =
            GetDirect3D()->m_whiteTexture;
    own.m_materials[0].baseColorFactor = {1, 0, 0, 1};
    own.m_materials[1].baseColorFactor = {0, 1, 0, 1};
    // DrawAndRead draws the fixture's model, and TearDown then releases this one before the
    // device.
    model = std::move(own);

    // The draw counter is a running total, so the test compares a difference.
    const uint64_t before = GetDirect3D()->m_context->Stats().draws;
    const Rgba red{255, 0, 0, 255};
    EXPECT_EQ(DrawAndRead(560, 360, 1.0f, 0), red);
    EXPECT_EQ(GetDirect3D()->m_context->Stats().draws - before, 2u);  // the empty subset is skipped
    // Red on the right half shows two things: -1 keeps the material in use, and the skipped green
    // subset did not become that material.
    EXPECT_EQ(DrawAndRead(720, 360, 1.0f, 0), red);
}
