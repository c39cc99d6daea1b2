#include "game/player/RayCast.h"

#include <gtest/gtest.h>

#include <cmath>

#include "assets/FwModel.h"
#include "game/player/C_RayCaster.h"
#include "tests/game/TestModels.h"

using namespace fw;
using namespace fw::test;

namespace {

std::vector<Triangle> Reversed(std::vector<Triangle> tris)
{
    for (Triangle& t : tris) std::swap(t[1], t[2]);
    return tris;
}

void ExpectNear(float3 a, float3 b, float tol = 1e-6f)
{
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

const float4x4 kIdentity;

}  // namespace

TEST(GroundProbe, MeasuresTheGroundFromOnePointFourAbove)
{
    C_RayCaster caster;
    const FwModel floor = MakeModel({Floor(0)});
    // Floor 0.5 below: out of reach, but the distance is kept.
    EXPECT_EQ(caster.GroundProbe({0, 0.5f, 0}, floor, kIdentity), -1.0f);
    EXPECT_NEAR(caster.LastGroundDistance(), 1.9f, 1e-6f);
    // Floor 0.3 above the feet.
    EXPECT_NEAR(caster.GroundProbe({2, -0.3f, 3}, floor, kIdentity), 0.3f, 1e-6f);
    EXPECT_NEAR(caster.LastGroundDistance(), 1.1f, 1e-6f);
    // Standing on the floor: 1.4 - 1.4f in double leaves a hair above zero, which the
    // player's resting height relies on.
    EXPECT_EQ(caster.GroundProbe({0, 0, 0}, floor, kIdentity),
              static_cast<float>(1.4 - static_cast<double>(1.4f)));
    // Nothing below at all.
    EXPECT_EQ(caster.GroundProbe({50, 0, 0}, floor, kIdentity), -1.0f);
    EXPECT_EQ(caster.LastGroundDistance(), -1.0f);
}

TEST(WallProbe, PushesOutToOnePointFourAlongTheNormal)
{
    C_RayCaster caster;
    const float4x4 player = float4x4::Translation(0, 0, 0);
    struct {
        const char* name;
        std::vector<Triangle> wall;
        float3 direction;
        float3 push;
    } cases[] = {
        {"1.0 ahead", Wall(1.0f), {0, 0, 1}, {0, 0, -0.4f}},
        {"length of the direction does not matter", Wall(1.0f), {0, 0, 3}, {0, 0, -0.4f}},
        {"1.5 ahead", Wall(1.5f), {0, 0, 1}, {0, 0, 0}},
        {"back face", Reversed(Wall(1.0f)), {0, 0, 1}, {0, 0, 0}},
        {"moving away", Wall(1.0f), {0, 0, -1}, {0, 0, 0}},
        {"no direction", Wall(1.0f), {0, 0, 0}, {0, 0, 0}},
        // Met at 45 degrees 1.0 ahead: the plane is 1 away along its normal.
        {"oblique", Wall(1.0f), {1, 0, 1}, {0, 0, -0.4f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectNear(caster.WallProbe(player, c.direction, MakeModel({c.wall}), kIdentity), c.push);
    }
    // The probe point is 1.4 above the object: a low wall below it is not met.
    const FwModel low = MakeModel({{{float3{-9, 0, 1}, float3{-9, 1, 1}, float3{9, 0, 1}}}});
    ExpectNear(caster.WallProbe(player, {0, 0, 1}, low, kIdentity), {0, 0, 0});
}

TEST(RayCast, FindsTheNearestTriangleOfEveryNode)
{
    // The far floor is listed first; the world matrix lifts both by 1.
    const FwModel model = MakeModel({Floor(-5), Floor(-2)});
    const float4x4 world = float4x4::Translation(0, 1, 0);
    float d = 123;
    ASSERT_TRUE(RayDistanceToModel(model, world, {1, 3, 1}, {0, -1, 0}, d));
    EXPECT_FLOAT_EQ(d, 4.0f);
    // Distances count in lengths of the direction.
    ASSERT_TRUE(RayDistanceToModel(model, world, {1, 3, 1}, {0, -2, 0}, d));
    EXPECT_FLOAT_EQ(d, 2.0f);
    // Nothing behind the origin, nothing parallel, no distance written on a miss.
    d = 123;
    EXPECT_FALSE(RayDistanceToModel(model, world, {1, 3, 1}, {0, 1, 0}, d));
    EXPECT_FALSE(RayDistanceToModel(model, world, {1, -1, 1}, {1, 0, 0}, d));
    EXPECT_FALSE(RayDistanceToModel(model, world, {1, 3, 1}, {0, 0, 0}, d));
    EXPECT_EQ(d, 123);
    // An origin on a triangle hits it at 0.
    ASSERT_TRUE(RayDistanceToModel(model, world, {1, -1, 1}, {0, 1, 0}, d));
    EXPECT_EQ(d, 0.0f);
}

TEST(RayCast, NodesWithoutTrianglesAreNeverHit)
{
    FwModel model = MakeModel({{}});
    model.m_nodes.push_back(FwModelNode{});  // no mesh at all
    FwModelNode collapsed = MakeModel({Floor(0)}).m_nodes[0];
    collapsed.transform = float4x4::Scale(1, 0, 1);  // no inverse
    model.m_nodes.push_back(collapsed);
    float d;
    float3 n;
    EXPECT_FALSE(RayDistanceToModel(model, kIdentity, {0, 1, 0}, {0, -1, 0}, d));
    EXPECT_FALSE(RayHitOnModel(model, kIdentity, {0, 1, 0}, {0, -1, 0}, d, n));
}

TEST(RayCast, NormalFollowsTheWindingOfTheTriangleHit)
{
    float d;
    float3 n;
    ASSERT_TRUE(RayHitOnModel(MakeModel({Floor(0)}), kIdentity, {0, 1, 0}, {0, -1, 0}, d, n));
    ExpectNear(n, {0, 1, 0});
    // From below, the back face: hit, and the normal still points up, away from the origin.
    ASSERT_TRUE(RayHitOnModel(MakeModel({Floor(0)}), kIdentity, {0, -1, 0}, {0, 1, 0}, d, n));
    EXPECT_FLOAT_EQ(d, 1.0f);
    ExpectNear(n, {0, 1, 0});

    // Two coplanar triangles sharing the edge x = 0, wound opposite ways: hit on the edge,
    // the first one listed supplies the normal.
    const Triangle right = {float3{0, 0, 0}, float3{0, 0, 1}, float3{1, 0, 0}};
    const Triangle left = {float3{0, 0, 0}, float3{0, 0, 1}, float3{-1, 0, 0}};
    ASSERT_TRUE(
        RayHitOnModel(MakeModel({{right, left}}), kIdentity, {0, 1, 0.5f}, {0, -1, 0}, d, n));
    ExpectNear(n, {0, 1, 0});
    ASSERT_TRUE(
        RayHitOnModel(MakeModel({{left, right}}), kIdentity, {0, 1, 0.5f}, {0, -1, 0}, d, n));
    ExpectNear(n, {0, -1, 0});
}

TEST(RayCast, NonUniformScaleKeepsDistancesAndTransformsTheNormalByTheMatrix)
{
    // A slope rising along x, face normal (-1, 1, 0) / sqrt 2, stretched 2x in x by the node
    // and 3x in y by the world.
    const Triangle slope = {float3{0, 0, -5}, float3{0, 0, 5}, float3{5, 5, 0}};
    const FwModel model = MakeModel({{slope}}, {float4x4::Scale(2, 1, 1)});
    const float4x4 world = float4x4::Scale(1, 3, 1) * float4x4::Translation(0, 1, 0);
    // World slope: y = 1 + 1.5 x. Straight down at x = 2 from y = 10 meets it at y = 4.
    float d;
    float3 n;
    ASSERT_TRUE(RayHitOnModel(model, world, {2, 10, 0}, {0, -1, 0}, d, n));
    EXPECT_NEAR(d, 6.0f, 1e-5f);
    // (-1, 1, 0) through rows (2,0,0), (0,3,0): (-2, 3, 0), not the true normal (-1.5, 1, 0).
    ExpectNear(n, Normalize({-2, 3, 0}), 1e-6f);
}

TEST(Yaw, IsTheAngleFromForwardAboutUp)
{
    struct {
        float x, z, yaw;
    } cases[] = {{0, 1, 0},  {1, 0, 90},     {-1, 0, -90}, {0, -1, 180},
                 {1, 1, 45}, {-2, -2, -135}, {0, 0, 90}};
    for (const auto& c : cases)
        EXPECT_NEAR(YawOfDirection(c.x, c.z), c.yaw, 1e-4f) << c.x << "," << c.z;
}

TEST(Yaw, TurnsTheShortWayAcrossOneEighty)
{
    struct {
        float current, target, maxStep, remaining, after;
    } cases[] = {
        {170, -170, 20, 0, -170},  // the difference wraps to +20
        {170, -170, 5, 15, 175},  {-170, 170, 30, 0, 170}, {10, 100, 30, 60, 40},
        {10, -100, 30, -80, -20}, {0, 0, 30, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.current) + " -> " + std::to_string(c.target));
        float4x4 m = float4x4::RotationY(c.current * kDegToRad) * float4x4::Translation(4, 5, 6);
        EXPECT_NEAR(TurnTowardsYaw(m, c.target, c.maxStep), c.remaining, 1e-3f);
        EXPECT_NEAR(YawOfDirection(m[2][0], m[2][2]), c.after, 1e-3f);
        EXPECT_EQ(m.Translation(), (float3{4, 5, 6}));
    }
    float4x4 m;
    EXPECT_EQ(TurnTowardsYaw(m, NAN, 10), 0.0f);
    EXPECT_EQ(m, float4x4::Identity());
}
