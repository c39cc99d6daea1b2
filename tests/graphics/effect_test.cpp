/*
 * Draws effect quads over a blue background and reads the screen back, to check which pixels the
 * alpha threshold drops and where the camera puts the rest. Any pixel that is no longer blue was
 * drawn, which gives both the colour test and the bounding box.
 */
#include <cmath>

#include "tests/graphics/gpu_fixture.h"

namespace fw::test {
namespace {

const Rgba kBlue{0, 0, 255, 255};

class EffectTest : public GpuTest {};

TEST_F(EffectTest, PixelsAtOrBelowTheThresholdAreDiscardedNotBlended)
{
    // With the copy blend a pixel that survives overwrites the background whatever its alpha.
    auto copy = D3d().CreateBlendState(BlendMode::Copy);
    Context().SetBlendState(copy, nullptr, 0xffffffffu);
    auto white = MakeTexture(1, 1, {255, 255, 255, 255});
    struct Case {
        float alpha;
        bool textured;
        Rgba expected;
    } cases[] = {
        {0.0f, true, kBlue},             // 0 >= threshold 0
        {0.5f, true, {255, 0, 0, 128}},  // kept, copied as it is
        {1.0f, false, kBlue},            // no texture: samples (0, 0, 0, 0)
    };
    UseIdentityCamera();
    for (const Case& c : cases) {
        Clear(kBlue);
        // The quad spans the middle of the screen, so the centre pixel tells whether it was kept.
        DrawEffect(EffectQuad(0.5f, 0.5f, {1, 0, 0, c.alpha}), c.textured ? white.get() : nullptr);
        ReadScreen();
        EXPECT_TRUE(Near(Pixel(640, 360), c.expected)) << "alpha " << c.alpha;
    }
}

TEST_F(EffectTest, TheCameraPlacesEffectsInTheModelsWorld)
{
    const float4x4 view = float4x4::LookAtLH({0, 0, -5}, {0, 0, 0}, {0, 1, 0});
    const float4x4 projection =
        float4x4::PerspectiveFovLH(60 * kDegToRad, 1280.0f / 720, 0.01f, 1000.0f);
    const float4x4 world = float4x4::Translation(1.0f, 0.5f, 2.0f);
    Shaders().SetView(view);
    Shaders().SetProjection(projection);
    // Comes after both setters, so that the draw below uses this view and this projection.
    Shaders().WriteCamera();
    auto white = MakeTexture(1, 1, {255, 255, 255, 255});
    Clear(kBlue);
    DrawEffect(EffectQuad(1.0f, 0.0f, {1, 0, 0, 1}), white.get(), world);
    ReadScreen();

    // The same corners projected on the CPU, in pixels from the top-left corner.
    const float4x4 all = world * view * projection;
    // Divides by w, then maps -1..1 to pixels. Rows count downwards while clip y points up, hence
    // the flip: y = 1 gives row 0 and y = -1 gives row 720.
    auto screen = [&](float x, float y) {
        float4 clip = Transform({x, y, 0, 1}, all);
        return float2{(clip.x / clip.w * 0.5f + 0.5f) * 1280,
                      (0.5f - clip.y / clip.w * 0.5f) * 720};
    };
    const float2 lowLeft = screen(-1, -1), highRight = screen(1, 1);
    const Box box = BoundsOfPixelsOtherThan(kBlue);
    // One pixel of slack, because the projected edges fall between pixels while the box has whole
    // ones.
    EXPECT_NEAR(box.left, lowLeft.x, 1.0);
    EXPECT_NEAR(box.right, highRight.x, 1.0);
    EXPECT_NEAR(box.top, highRight.y, 1.0);
    EXPECT_NEAR(box.bottom, lowLeft.y, 1.0);
    EXPECT_EQ(Pixel((box.left + box.right) / 2, (box.top + box.bottom) / 2),
              (Rgba{255, 0, 0, 255}));
}

}  // namespace
}  // namespace fw::test
