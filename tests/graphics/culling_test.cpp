// What lets a draw be left out: the texels of a picture that can show, and whether a model's
// bounding sphere can be in view.

#include <gtest/gtest.h>

#include "assets/FwMesh.h"
#include "graphics/FwFrustum.h"
#include "graphics/FwImage.h"

using namespace fw;

namespace {

FwImage Picture(uint32_t w, uint32_t h, std::initializer_list<std::array<uint32_t, 3>> texels,
                uint8_t background = 0)
{
    FwImage image;
    image.width = w;
    image.height = h;
    image.format = FwGpuFormat::Rgba8Unorm;
    image.pixels.assign(size_t{w} * h * 4, 0);
    for (size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = background;
    for (const auto& [x, y, a] : texels)
        image.pixels[(size_t{y} * w + x) * 4 + 3] = static_cast<uint8_t>(a);
    return image;
}

bool Same(const FwImageBox& a, const FwImageBox& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

}  // namespace

TEST(VisibleBox, HoldsEveryTexelThatShows)
{
    struct Case {
        const char* name;
        FwImage image;
        FwImageBox box;
    } cases[] = {
        {"opaque", Picture(8, 4, {}, 255), {0, 0, 8, 4}},
        {"wholly transparent", Picture(8, 4, {}), {0, 0, 0, 0}},
        {"one faint texel", Picture(8, 4, {{{5, 2, 1}}}), {5, 2, 1, 1}},
        {"a banner in the middle",
         Picture(10, 10, {{{2, 3, 200}}, {{7, 6, 90}}, {{4, 8, 255}}}),
         {2, 3, 6, 6}},
        {"touching the corners", Picture(6, 5, {{{0, 4, 9}}, {{5, 0, 9}}}), {0, 0, 6, 5}},
    };
    for (const Case& c : cases) {
        const FwImageBox box = FwVisibleBox(c.image);
        EXPECT_TRUE(Same(box, c.box))
            << c.name << ": " << box.x << "," << box.y << " " << box.width << "x" << box.height;
    }
    FwImage wide = Picture(4, 4, {});
    wide.format = FwGpuFormat::Rgba32Float;  // not read texel by texel: all of it may show
    EXPECT_TRUE(Same(FwVisibleBox(wide), {0, 0, 4, 4}));
}

TEST(FrustumSides, LeaveOutOnlySpheresWhollyOutOfView)
{
    // At the origin looking along +z, 60 degrees high, 16:9.
    const FwFrustumSides sides(float4x4::LookAtLH({0, 0, 0}, {0, 0, 1}, {0, 1, 0}),
                               float4x4::PerspectiveFovLH(60 * kDegToRad, 16.0f / 9, 0.01f, 1500));
    struct Case {
        const char* name;
        float3 centre;
        float radius;
        bool shows;
    } cases[] = {
        {"ahead", {0, 0, 10}, 1, true},
        {"behind", {0, 0, -10}, 1, false},
        {"behind but reaching past the eye", {0, 0, -0.5f}, 1, true},
        {"far left", {-100, 0, 10}, 1, false},
        {"just touching the left side", {-10.27f - 0.9f, 0, 10}, 1, true},
        {"above", {0, 50, 10}, 1, false},
        {"beyond the far plane (left to the renderer)", {0, 0, 5000}, 1, true},
    };
    for (const Case& c : cases) {
        const FwBoundingSphere sphere{c.centre, c.radius};
        EXPECT_EQ(sides.MayShow(sphere, float4x4::Identity()), c.shows) << c.name;
    }
    // The world matrix moves and scales the sphere: a unit sphere far off, scaled to reach in.
    const FwBoundingSphere unit{{0, 0, 0}, 1};
    EXPECT_FALSE(sides.MayShow(unit, float4x4::Translation(-40, 0, 10)));
    EXPECT_TRUE(
        sides.MayShow(unit, float4x4::Scale(40, 40, 40) * float4x4::Translation(-40, 0, 10)));
    // No camera written yet: nothing is left out.
    const FwFrustumSides none(float4x4::Identity(), float4x4::Rows({}, {}, {}, {}));
    EXPECT_TRUE(none.MayShow(unit, float4x4::Translation(1e6f, 0, 0)));
}
