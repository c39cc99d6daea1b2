/*
 * Pins down the conventions of the math library with values worked out by hand. Vectors are rows
 * multiplied from the left, so a translation sits in the last row and a product applies its left
 * factor first. The space is left-handed with +z forward, and projections map depth to 0 to 1.
 * Code that builds views, cameras and sprites relies on these layouts, so a change of sign or
 * order shows up here first.
 */
#include <gtest/gtest.h>

#include "math/FwMath.h"
#include "tests/MatrixExpect.h"

using namespace fw;

using fw::test::ExpectNear;
using fw::test::ExpectRows;

TEST(Math, RotationsHaveTheGameRows)
{
    const float a = 0.5f, c = std::cos(a), s = std::sin(a);
    ExpectRows(float4x4::RotationX(a), {{1, 0, 0, 0}, {0, c, s, 0}, {0, -s, c, 0}, {0, 0, 0, 1}});
    ExpectRows(float4x4::RotationY(a), {{c, 0, -s, 0}, {0, 1, 0, 0}, {s, 0, c, 0}, {0, 0, 0, 1}});
    ExpectRows(float4x4::RotationZ(a), {{c, s, 0, 0}, {-s, c, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}});
    // A yaw turns forward (0,0,1) towards (sin, 0, cos).
    ExpectNear(TransformNormal({0, 0, 1}, float4x4::RotationY(a)), {s, 0, c});
}

TEST(Math, RotationAboutAnAxisMatchesTheAxisRotations)
{
    const float a = 0.7f;
    ExpectRows(float4x4::RotationAxis({1, 0, 0}, a), {{1, 0, 0, 0},
                                                      {0, std::cos(a), std::sin(a), 0},
                                                      {0, -std::sin(a), std::cos(a), 0},
                                                      {0, 0, 0, 1}});
    // Compares with the dedicated Y rotation, which catches a wrong sign of the angle that a check
    // about X alone might miss.
    float4x4 y = float4x4::RotationY(a), axisY = float4x4::RotationAxis({0, 1, 0}, a);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(axisY[i][j], y[i][j], 1e-6f);
    // The zero axis leaves c times the identity in the upper 3x3.
    ExpectRows(
        float4x4::RotationAxis({0, 0, 0}, a),
        {{std::cos(a), 0, 0, 0}, {0, std::cos(a), 0, 0}, {0, 0, std::cos(a), 0}, {0, 0, 0, 1}});
}

TEST(Math, ProductAppliesTheLeftMatrixFirst)
{
    // The origin moves to (1, 2, 3); a quarter turn about y then takes x from z and z from -x. In
    // the other order the origin would not turn at all and would end at (1, 2, 3).
    float4x4 m = float4x4::Translation(1, 2, 3) * float4x4::RotationY(3.14159265f / 2);
    // Translate first, then turn: (1,2,3) -> (3, 2, -1).
    ExpectNear(TransformPoint({0, 0, 0}, m), {3, 2, -1});
    // A direction ignores the translation row.
    ExpectNear(TransformNormal({0, 0, 1}, float4x4::Translation(5, 5, 5)), {0, 0, 1});
}

TEST(Math, InverseUndoesAndSingularIsRefused)
{
    float4x4 m =
        float4x4::Scale(2, 3, 4) * float4x4::RotationX(0.3f) * float4x4::Translation(1, -2, 5);
    float4x4 inv;
    ASSERT_TRUE(Inverse(m, inv));
    float4x4 id = m * inv;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(id[i][j], i == j ? 1.0f : 0.0f, 1e-5f);
    // A zero scale on y flattens space and makes the determinant 0, so there is no inverse.
    // Callers have to check the result before using the output.
    float4x4 singular = float4x4::Scale(1, 0, 1);
    EXPECT_FALSE(Inverse(singular, inv));
}

TEST(Math, VectorHelpers)
{
    // The zero vector comes back unchanged instead of being divided by its length of 0.
    EXPECT_EQ(Normalize(float3{0, 0, 0}), (float3{0, 0, 0}));
    ExpectNear(Normalize({3, 0, 4}), {0.6f, 0, 0.8f});
    EXPECT_FLOAT_EQ(Length({2, 3, 6}), 7);
    EXPECT_FLOAT_EQ(Dot({1, 2, 3}, {4, 5, 6}), 32);
    EXPECT_EQ(Cross({1, 0, 0}, {0, 1, 0}), (float3{0, 0, 1}));
}

TEST(Math, InitialViewAndProjectionsOfTheShaderManagerAndCamera)
{
    // Camera at (0,0,-5) looking along +z: the view is the inverse of its world matrix.
    float4x4 view = Inverse(float4x4::Translation(0, 0, -5));
    ExpectRows(view, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 5, 1}});
    ExpectRows(float4x4::LookAtLH({0, 0, -5}, {0, 0, 0}, {0, 1, 0}),
               {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 5, 1}});

    const float cot30 = 1.7320508f;
    struct Case {
        float aspect, nearZ, farZ;
    } cases[] = {{1280.0f / 720.0f, 0.01f, 1000}, {1.7777778f, 0.01f, 1500}};
    for (const Case& c : cases) {
        float4x4 p = float4x4::PerspectiveFovLH(60 * kDegToRad, c.aspect, c.nearZ, c.farZ);
        // This factor maps the near plane to 0 and the far plane to 1 after the division by w = z:
        // at farZ, (farZ - nearZ) * range / farZ = 1.
        float range = c.farZ / (c.farZ - c.nearZ);
        ExpectRows(p, {{cot30 / c.aspect, 0, 0, 0},
                       {0, cot30, 0, 0},
                       {0, 0, range, 1},
                       {0, 0, -c.nearZ * range, 0}});
    }
}

TEST(Math, OrthographicProjectionOfTheSpriteRenderer)
{
    // With near 0 and far 1, z passes through unchanged. Half the width, 640, becomes 640 * 2 /
    // 1280 = 1, the right edge.
    float4x4 p = float4x4::OrthographicLH(1280, 720, 0, 1);
    ExpectRows(p, {{2.0f / 1280, 0, 0, 0}, {0, 2.0f / 720, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}});
    ExpectNear(TransformPoint({640, -360, 1}, p), {1, -1, 1});
    // Bottom is 720 and top is 0, so y runs downwards from the top-left corner, as in screen
    // pixels.
    float4x4 q = float4x4::OrthographicOffCenterLH(0, 1280, 720, 0, 0, 1);
    ExpectNear(TransformPoint({0, 0, 0}, q), {-1, 1, 0});
    ExpectNear(TransformPoint({1280, 720, 1}, q), {1, -1, 1});
}

TEST(Math, TitleProjection)
{
    // The literals follow from the formula: 1.7320508 / 1.7777778 = 0.9742786 and 1500 / 1499.99 =
    // 1.0000067.
    ExpectRows(float4x4::PerspectiveFovLH(60 * kDegToRad, 1280.0f / 720.0f, 0.01f, 1500),
               {{0.9742786f, 0, 0, 0},
                {0, 1.7320508f, 0, 0},
                {0, 0, 1.0000067f, 1},
                {0, 0, -0.0100001f, 0}});
}

TEST(Math, CameraOrbitOffset)
{
    // (0,0,-15) turned by pitch then yaw.
    struct Case {
        float pitch, yaw;
    } cases[] = {{0, 0}, {30, 0}, {0, 90}, {-20, 135}, {75, -400}};
    // Pitch 30 with yaw 0 gives (0, 7.5, -12.99): a positive pitch raises the offset, and its
    // length stays 15. The yaw of -400 goes past a full turn and must act like -40.
    for (const Case& c : cases) {
        float p = c.pitch * kDegToRad, y = c.yaw * kDegToRad;
        float4x4 r = float4x4::RotationX(p) * float4x4::RotationY(y);
        float3 offset = TransformPoint({0, 0, -15}, r);
        ExpectNear(
            offset,
            {-15 * std::cos(p) * std::sin(y), 15 * std::sin(p), -15 * std::cos(p) * std::cos(y)},
            1e-4f);
    }
}
