// The model shader's fade near the eye, as the wind columns are drawn (unlit, additive, depth
// writes off): a floor reaching from just before the eye to far away shows every distance
// down the middle column of the picture.

#include <algorithm>
#include <cmath>
#include <memory>

#include "assets/FwMesh.h"
#include "assets/FwModel.h"
#include "tests/graphics/gpu_fixture.h"

namespace fw::test {
namespace {

constexpr float kFloorY = -2.0f;
constexpr float kStart = 6.0f, kEnd = 18.0f;
const Rgba kBackground{40, 40, 40, 255};
const float4 kGlow{0.5f, 0.85f, 1.0f, 0.8f};

// A floor at y = kFloorY from z = 0.5 to 60; the mesh's buffers are filled here, since
// building them from the model files belongs to a library this program does not link.
FwModel Floor()
{
    FwVertex v[4];
    const float corners[4][2] = {{-20, 0.5f}, {20, 0.5f}, {20, 60}, {-20, 60}};
    for (int i = 0; i < 4; ++i) {
        v[i].position = {corners[i][0], kFloorY, corners[i][1]};
        v[i].normal = {0, 1, 0};
    }
    const FwFace faces[2] = {{{0, 1, 2}}, {{0, 2, 3}}};
    auto mesh = std::make_shared<FwMesh>();
    mesh->m_vertexBuffer.Create(kGpuBindVertexBuffer, sizeof v, FwGpuUsage::Default, v);
    mesh->m_indexBuffer.Create(kGpuBindIndexBuffer, sizeof faces, FwGpuUsage::Default, faces);
    mesh->m_subsets = {{0, 0, 2}};
    mesh->m_boundingSphere = {{0, kFloorY, 30.25f}, 36};
    FwModel model;
    model.m_nodes.push_back({"floor", 0, float4x4::Identity(), mesh});
    FwMaterial glow;
    glow.baseColorFactor = kGlow;
    model.m_materials.push_back(glow);
    return model;
}

class NearFadeTest : public GpuTest {
protected:
    void SetUp() override
    {
        GpuTest::SetUp();
        floor = Floor();  // its buffers need the device
        Shaders().SetView(float4x4::LookAtLH({0, 0, 0}, {0, 0, 1}, {0, 1, 0}));
        Shaders().SetProjection(
            float4x4::PerspectiveFovLH(60 * kDegToRad, 1280.0f / 720, 0.1f, 1000.0f));
        Shaders().SetCameraPosition({0, 0, 0});
        Shaders().WriteCamera();
        Context().SetBlendState(D3d().CreateBlendState(BlendMode::Add), nullptr, 0xffffffffu);
        Context().SetDepthStencilState(D3d().CreateDepthStencilState(true, false), 0);
    }

    // Draws the floor, moved by world, with the fade from start to end (end 0: none).
    void Draw(float start, float end, const float4x4& world = float4x4::Identity())
    {
        Clear(kBackground);
        FwModelShader& shader = Shaders().m_modelShader;
        shader.SetToDevice();
        shader.SetLightEnable(0);
        shader.SetNearFade(start, end);
        shader.m_worldMatrix = world;
        shader.DrawModel(&floor);
        shader.SetNearFade(0, 0);
        ReadScreen();
    }

    // How far from the eye the floor is seen through the centre of pixel (640, y).
    static float FloorDistance(int y)
    {
        const float t = std::tan(30 * kDegToRad);
        const float3 ray{((640.5f / 1280) * 2 - 1) * t * 1280 / 720, (1 - (y + 0.5f) / 360) * t, 1};
        return Length(ray * (kFloorY / ray.y));
    }

    FwModel floor;
};

float SmoothStep(float a, float b, float x)
{
    const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

bool SameColour(Rgba a, Rgba b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }

TEST_F(NearFadeTest, FacesFadeByTheirOwnDistanceAndFarOnesAreTheDesignedBytes)
{
    Draw(0, 0);
    const std::vector<uint8_t> designed = m_screen;
    Draw(kStart, kEnd);
    // The floor's corners lie wholly before the start and beyond the end: anything between
    // is the pixel's own distance, not one carried from the corners.
    int near = 0, between = 0, far = 0;
    for (int y = 385; y < 720; ++y) {
        const float d = FloorDistance(y);
        SCOPED_TRACE("row " + std::to_string(y) + ", " + std::to_string(d) + " from the eye");
        const uint8_t* p = &designed[(static_cast<size_t>(y) * m_width + 640) * 4];
        const Rgba full{p[0], p[1], p[2], p[3]};
        ASSERT_GT(full[2], kBackground[2] + 100);  // the floor shows without the fade
        if (d > kEnd + 0.1f) {
            EXPECT_TRUE(SameColour(Pixel(640, y), full));
            ++far;
        } else if (d < kStart - 0.1f) {
            EXPECT_TRUE(SameColour(Pixel(640, y), kBackground));
            ++near;
        } else {
            // Additive: what the floor adds is scaled by its faded alpha.
            const float f = SmoothStep(kStart, kEnd, d);
            Rgba expected = kBackground;
            for (int c = 0; c < 3; ++c)
                expected[c] =
                    static_cast<int>(std::lround(kBackground[c] + (full[c] - kBackground[c]) * f));
            expected[3] = Pixel(640, y)[3];
            EXPECT_TRUE(Near(Pixel(640, y), expected, 2));
            ++between;
        }
    }
    EXPECT_GT(near, 20);
    EXPECT_GT(between, 20);
    EXPECT_GT(far, 20);
}

// Only a draw that comes within the fade pays for it: one wholly beyond keeps the program
// it has without the fade, and so the picture.
TEST_F(NearFadeTest, ADrawWhollyBeyondTheFadeKeepsItsDesignedProgram)
{
    const float4x4 away = float4x4::Translation(0, 0, 100);
    Draw(0, 0, away);
    ASSERT_NE(BoundsOfPixelsOtherThan(kBackground), Box{});  // it shows, low in the distance
    const std::vector<uint8_t> designed = m_screen;
    const int programs = Shaders().m_modelShader.PixelVariantCount();
    Draw(kStart, kEnd, away);
    EXPECT_EQ(Shaders().m_modelShader.PixelVariantCount(), programs);
    EXPECT_TRUE(m_screen == designed);
    Draw(kStart, kEnd);
    EXPECT_EQ(Shaders().m_modelShader.PixelVariantCount(), programs + 1);
    // Turned off again, the floor before the eye is whole.
    Draw(0, 0);
    EXPECT_GT(Pixel(640, 719)[2], kBackground[2] + 100);
}

}  // namespace
}  // namespace fw::test
