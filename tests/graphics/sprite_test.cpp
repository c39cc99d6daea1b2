/*
 * Draws sprites through the sprite shader and checks the pixels that reach the back buffer.
 * Positions count from the screen centre with y upwards, while the pixels read back count from the
 * top-left corner with y downwards, so sprite point (x, y) lies at pixel (640 + x, 360 - y). The
 * cases cover placement, source rectangles, the alpha cut-off, tinting, the saving and restoring
 * of device state around Begin and End, and textures with nothing to draw.
 */
#include <optional>

#include "tests/graphics/gpu_fixture.h"

namespace fw::test {
namespace {

const Rgba kBlack{0, 0, 0, 255};
const float4 kOpaque{1, 1, 1, 1};

class SpriteTest : public GpuTest {
protected:
    FwSpriteShader& Sprite() { return Shaders().m_spriteShader; }
    std::shared_ptr<FwTexture> White() { return MakeTexture(1, 1, {255, 255, 255, 255}); }
};

TEST_F(SpriteTest, CornersFollowPivotPositionAndTransform)
{
    // The pivot is the point of the sprite placed at (x, y), from (0, 0) at its bottom left to (1,
    // 1) at its top right. In the fourth case the bottom-left corner goes to (40, -20), which is
    // pixel (680, 380); with a size of 200 x 100 the box is {680, 280, 880, 380}.
    struct Case {
        float2 pivot;
        int x, y;
        float4x4 transform;
        Box expected;  // screen pixels from the top-left corner
    } cases[] = {
        {{0.5f, 0.5f}, 0, 0, {}, {540, 310, 740, 410}},  // (-100, -50) to (100, 50)
        {{0, 0}, 0, 0, {}, {640, 260, 840, 360}},        // right and up from (x, y)
        {{1, 1}, 0, 0, {}, {440, 360, 640, 460}},
        {{0, 0}, 40, -20, {}, {680, 280, 880, 380}},
        {{0.5f, 0.5f}, 0, 0, float4x4::Translation(-300, -100, 0), {240, 410, 440, 510}},
    };
    auto white = White();
    for (const Case& c : cases) {
        Clear(kBlack);
        Sprite().SetTransform(c.transform);
        Sprite().DrawTexture(white, c.x, c.y, 200, 100, std::nullopt, kOpaque, c.pivot);
        ReadScreen();
        EXPECT_EQ(BoundsOfPixelsOtherThan(kBlack), c.expected)
            << "pivot " << c.pivot.x << "," << c.pivot.y << " at " << c.x << "," << c.y;
    }
}

TEST_F(SpriteTest, SourceRectangleSelectsTexelsWithTheTopRowOnTop)
{
    // Texel (i, j) holds (2i, 4j, 0): every pixel tells where it was sampled.
    std::vector<uint8_t> rgba;
    // The factors keep both channels within a byte, at most 2 * 127 = 254 and 4 * 63 = 252, so no
    // two texels share a colour.
    for (int j = 0; j < 64; ++j)
        for (int i = 0; i < 128; ++i)
            rgba.insert(rgba.end(), {uint8_t(2 * i), uint8_t(4 * (j % 64)), 0, 255});
    auto texture = MakeTexture(128, 64, rgba);
    for (SpriteRect rect : {SpriteRect{0, 0, 64, 32}, SpriteRect{64, 32, 64, 32}}) {
        Clear(kBlack);
        Sprite().SetTransform({});
        // Drawn at the size of the source rectangle, one texel a pixel, so the colours can be
        // compared exactly. The sprite's top row is screen row 360 - 32 = 328.
        Sprite().DrawTexture(texture, 0, 0, 64, 32, rect, kOpaque, {0, 0});
        ReadScreen();
        // Steps of 7 and 9 sample 5 rows by 8 columns, the first and last columns included. For
        // the second rectangle, pixel (0, 0) must read {128, 128, 0, 255}.
        for (int j = 0; j < 32; j += 7)
            for (int i = 0; i < 64; i += 9)
                ASSERT_EQ(Pixel(640 + i, 328 + j),
                          (Rgba{2 * (rect.x + i), 4 * (rect.y + j), 0, 255}))
                    << "rect x " << rect.x << ", pixel " << i << "," << j;
    }
}

TEST_F(SpriteTest, TexelsBelowAlphaOneTenthAreDiscardedTheRestBlended)
{
    struct Case {
        float alpha;
        Rgba expected;
    } cases[] = {
        {0.09f, kBlack},            // dropped: blending would give 23
        {0.1f, {26, 26, 26, 255}},  // 0.1 * 255 over black
        {1.0f, {255, 255, 255, 255}},
    };
    for (const Case& c : cases) {
        Clear(kBlack);
        Sprite().SetTransform({});
        // A float texel keeps alpha on the intended side of the limit. Eight bits hold no exact
        // 0.1: the neighbours are 25/255 = 0.098, which would be dropped, and 26/255 = 0.102.
        Sprite().DrawTexture(MakeFloatTexel(1, 1, 1, c.alpha), 0, 0, 16, 16, std::nullopt, kOpaque,
                             {0.5f, 0.5f});
        ReadScreen();
        EXPECT_TRUE(Near(Pixel(640, 360), c.expected)) << "alpha " << c.alpha;
    }
}

TEST_F(SpriteTest, ColourMultipliesTheTexelsAndItsAlphaFades)
{
    // The first case scales the channels: 128 * 0.5 = 64, 255 * 0.5 = 128 rounded, and 64 * 1 =
    // 64. The second mixes half the texel with half the blue background: 64 * 0.5 + 255 * 0.5 =
    // 159.5, so 160 in blue.
    struct Case {
        float4 colour;
        Rgba background, expected;
    } cases[] = {
        {{0.5f, 0.5f, 1, 1}, kBlack, {64, 128, 64, 255}},
        {{1, 1, 1, 0.5f}, {0, 0, 255, 255}, {64, 128, 160, 255}},
    };
    auto texture = MakeTexture(1, 1, {128, 255, 64, 255});
    for (const Case& c : cases) {
        Clear(c.background);
        Sprite().SetTransform({});
        Sprite().DrawTexture(texture, 0, 0, 8, 8, std::nullopt, c.colour, {0.5f, 0.5f});
        ReadScreen();
        EXPECT_TRUE(Near(Pixel(640, 360), c.expected));
    }
}

TEST_F(SpriteTest, EndRestoresWhatTheFirstBeginFound)
{
    auto depth = D3d().CreateDepthStencilState(true, true);
    auto raster = D3d().CreateRasterizerState(FwGpuCull::Back, FwGpuFill::Solid, true, false);
    auto sampler = D3d().CreateSamplerState(SamplerFilter::Linear, 0, SamplerAddress::Clamp, false);
    // The stencil reference 3 is set apart from the 0 that ref starts with below, so the final
    // check shows that it was restored along with the state.
    Context().SetDepthStencilState(depth, 3);
    Context().SetRasterizerState(raster);
    Context().SetSampler(0, sampler);

    Sprite().Begin(false, true);
    FwGpuDepthStencilStateRef during;
    uint32_t ref = 0;
    Context().GetDepthStencilState(during, ref);
    const FwGpuSamplerStateRef samplerDuring = Context().GetSampler(0);
    // The arguments are swapped from the first call, so a Begin that took effect could show in the
    // state or the sampler. Saving again here would also replace the caller's states with the
    // sprite's own.
    Sprite().Begin(true, false);  // ignored: already begun
    Context().GetDepthStencilState(during, ref);
    EXPECT_NE(during, depth);
    EXPECT_EQ(Context().GetSampler(0), samplerDuring);
    Sprite().End();
    Sprite().End();  // idle: nothing to restore

    FwGpuDepthStencilStateRef after;
    Context().GetDepthStencilState(after, ref);
    EXPECT_EQ(after, depth);
    EXPECT_EQ(ref, 3u);
    EXPECT_EQ(Context().GetRasterizerState(), raster);
    EXPECT_EQ(Context().GetSampler(0), sampler);
    EXPECT_FALSE(Sprite().Begun());

    // The restored depth test is in force: geometry behind the cleared depth stays hidden.
    Clear(kBlack, 0.25f);
    UseIdentityCamera();
    auto white = White();
    // With the identity camera the quad lands at depth 0.5, behind the cleared 0.25. If the depth
    // test had stayed off, the centre would turn red.
    DrawEffect(EffectQuad(0.5f, 0.5f, {1, 0, 0, 1}), white.get());
    ReadScreen();
    EXPECT_EQ(Pixel(640, 360), kBlack);
}

TEST_F(SpriteTest, NullAndEmptyTexturesDrawNothing)
{
    Clear(kBlack);
    Sprite().DrawTexture(nullptr, 0, 0, 100, 100, std::nullopt, kOpaque, {0.5f, 0.5f});
    // A null texture returns before Begin, leaving the device state alone.
    EXPECT_FALSE(Sprite().Begun());
    FwTexture empty;  // as a texture whose file did not load
    EXPECT_FALSE(empty.Load("no/such/file.png", false, false, false));
    Sprite().DrawTexture(&empty, 0, 0, 100, 100, SpriteRect{0, 0, 10, 10}, kOpaque, {0.5f, 0.5f});
    ReadScreen();
    // The inside-out box is what the search returns when no pixel differs.
    EXPECT_EQ(BoundsOfPixelsOtherThan(kBlack), (Box{1280, 720, 0, 0}));
}

}  // namespace
}  // namespace fw::test
