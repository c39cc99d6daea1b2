#include "game/player/RayCast.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <random>

#include "assets/FwModel.h"
#include "game/player/C_RayCaster.h"
#include "tests/game/GameData.h"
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

// The ray index must give exactly what walking every triangle gives: the same hit or miss,
// the same distance and normal to the bit, on every shipped map, the way the player's probes
// cast (straight down, level) and in any direction.
TEST(RayIndex, AgreesWithTheWalkOnEveryShippedMap)
{
    namespace fs = std::filesystem;
    std::vector<fs::path> maps;
    for (const auto& entry : fs::directory_iterator(GameDataRoot() + "/Data/Model/Map"))
        if (entry.path().extension() == ".gltf") maps.push_back(entry.path());
    ASSERT_GE(maps.size(), 9u);
    std::mt19937 random(12345);
    std::uniform_real_distribution<float> unit(-1, 1);
    const float4x4 worlds[] = {kIdentity, float4x4::Scale(1, 1.5f, 1) * float4x4::RotationY(0.3f) *
                                              float4x4::Translation(2, -1, 3)};
    for (const fs::path& path : maps) {
        SCOPED_TRACE(path.filename().string());
        random.seed(12345);  // each map the same rays, whatever the folder's order
        FwModel model;
        testing::internal::CaptureStdout();
        ASSERT_TRUE(model.Load(path.string()));
        testing::internal::GetCapturedStdout();
        const FwBoundingBox box = model.m_nodes.back().mesh->m_boundingBox;
        int hits = 0;
        for (int i = 0; i < 3000; ++i) {
            const float3 origin = box.center + float3{unit(random) * box.extents.x * 1.2f,
                                                      unit(random) * box.extents.y * 1.2f + 1,
                                                      unit(random) * box.extents.z * 1.2f};
            float3 direction{unit(random), unit(random), unit(random)};
            if (i % 3 == 0) direction = {0, -1, 0};
            if (i % 3 == 1) direction.y = 0;
            const float4x4& world = worlds[i % 2];
            float d1 = -1, d2 = -1;
            float3 n1, n2;
            const bool h1 =
                RayHitOnModel(model, world, origin, direction, d1, n1, RaySearch::Index);
            const bool h2 = RayHitOnModel(model, world, origin, direction, d2, n2, RaySearch::Walk);
            ASSERT_EQ(h1, h2) << "ray " << i;
            if (!h1) continue;
            ++hits;
            ASSERT_EQ(std::memcmp(&d1, &d2, sizeof d1), 0) << "ray " << i;
            ASSERT_EQ(std::memcmp(&n1, &n2, sizeof n1), 0) << "ray " << i;
        }
        EXPECT_GT(hits, 100);  // the rays really meet the map (stage 9's, sparse, meets 146)
    }
}

// Equal distances go to the face listed first even when the index meets the later one
// first: two coincident triangles of opposite winding, far apart in a long list.
TEST(RayIndex, EqualDistancesGoToTheFirstFaceListed)
{
    const Triangle up = {float3{0, 0, 0}, float3{0, 0, 1}, float3{1, 0, 0}};
    const Triangle down = {float3{0, 0, 0}, float3{1, 0, 0}, float3{0, 0, 1}};
    std::vector<Triangle> filler;
    for (int i = 0; i < 40; ++i) {
        const float x = 5.0f + i;
        filler.push_back({float3{x, 0, 0}, float3{x, 0, 1}, float3{x + 1, 0, 0}});
    }
    for (bool upFirst : {true, false}) {
        std::vector<Triangle> tris = {upFirst ? up : down};
        tris.insert(tris.end(), filler.begin(), filler.end());
        tris.push_back(upFirst ? down : up);
        float d;
        float3 n;
        ASSERT_TRUE(RayHitOnModel(MakeModel({tris}), kIdentity, {0.2f, 1, 0.2f}, {0, -1, 0}, d, n));
        ExpectNear(n, {0, upFirst ? 1.0f : -1.0f, 0});
    }
}
