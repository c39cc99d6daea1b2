#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "game/player/RayCast.h"
#include "game/stage/C_Random.h"
#include "game/stage/C_Wind.h"
#include "game/stage/C_WindManager.h"
#include "graphics/FwDirect3D.h"
#include "graphics/FwShaderManager.h"
#include "tests/MatrixExpect.h"
#include "tests/game/HeadlessGpu.h"

using namespace fw;
using fw::test::ExpectNear;

namespace {

// From here the next two draws are both 5 mod 10: a streak made now curls about the
// zero axis, so it never turns by itself.
constexpr uint32_t kZeroCurlState = 3750785579u;
// From here the next frame spawns (at offset (-9, -6, 7)) a streak with the zero axis.
constexpr uint32_t kZeroCurlSpawnState = 2151331298u;

float YawOf(const float4x4& m) { return YawOfDirection(m[2][0], m[2][2]); }

float3 StepOf(int direction)
{
    return WindDirectionOf(direction) ? WindDirectionOf(direction)->step : float3{};
}

}  // namespace

TEST(Random, FollowsTheGamesSequenceFromStateOne)
{
    C_Random random;
    for (int expected : {41, 18467, 6334, 26500, 19169, 15724}) EXPECT_EQ(random.Next(), expected);
    // 11478 and 29358 come next.
    EXPECT_EQ(random.Next(30), 11478 % 30);
    EXPECT_EQ(random.Next(40), 29358 % 40);
}

TEST(WindManager, DirectionNumbers)
{
    struct {
        int set;
        bool next;
        int expected;
    } cases[] = {
        {1, true, 2},    {2, true, 3},  {3, true, 4}, {4, true, 1},
        {0, true, 1},    {5, false, 3},  // above 4: ignored, the start direction stays
        {99, false, 3},                  //
        {0, false, 0},                   // 0 and below are taken as they are
        {-2, false, -2},                 //
        {-2, true, -1},                  // and only 5 wraps
    };
    C_Random random;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "set " << c.set << (c.next ? " then next" : ""));
        C_WindManager wind(random);
        wind.SetDirection(c.set);
        if (c.next) wind.NextDirection();
        EXPECT_EQ(wind.Direction(), c.expected);
    }
}

TEST(WindManager, ForceFollowsTheDirectionAndOutsideOneToFourKeepsTheLast)
{
    C_Random random;
    C_WindManager wind(random);
    ExpectNear(wind.WindForce(), {-0.15f, 0, 0});  // starts with direction 3
    const float3 forces[] = {{0.15f, 0, 0}, {0, 0, -0.15f}, {-0.15f, 0, 0}, {0, 0, 0.15f}};
    for (int d = 1; d <= 4; ++d) {
        wind.SetDirection(d);
        ExpectNear(wind.WindForce(), forces[d - 1]);
    }
    wind.SetDirection(0);
    ExpectNear(wind.WindForce(), forces[3]);
    ExpectNear(wind.Force(), forces[3]);

    C_WindManager fresh(random);
    fresh.SetDirection(0);
    ExpectNear(fresh.WindForce(), {0, 0, 0});
}

TEST(WindManager, FirstStreakIsBornOnFrame106AtTheSamePlaceEveryRun)
{
    C_Random random;
    C_WindManager wind(random);
    wind.SetDirection(2);
    const float3 player{10, 20, 30};
    for (int frame = 1; frame <= 105; ++frame) wind.Spawn(player);
    EXPECT_EQ(wind.StreakCount(), 0u);
    wind.Spawn(player);
    ASSERT_EQ(wind.StreakCount(), 1u);

    const C_Wind& streak = wind.Streak(0);
    ExpectNear(streak.Current().Translation(), {10 - 3, 20 - 4, 30 + 3});
    for (const float4x4& m : streak.TrailMatrices()) EXPECT_EQ(m, streak.Current());
    // Born with the manager's direction.
    EXPECT_FALSE(streak.AcrossZ());
    EXPECT_EQ(streak.Step(), float4x4::Translation(0, 0, -0.5f));
    EXPECT_EQ(streak.SpawnStep(), streak.Step());
    EXPECT_EQ(streak.Alpha(), 1.0f);
    // The streak drew its curl axis, normalise(1, -4, 0), right after the three offsets:
    // the axis stays put and the curl turns about it by 0.2 degrees.
    const float3 axis = Normalize({1, -4, 0});
    ExpectNear(TransformNormal(axis, streak.Curl()), axis);
    const float3 z{0, 0, 1};
    const float3 turned = TransformNormal(z, streak.Curl());
    EXPECT_NEAR(Dot(z, turned), std::cos(C_Wind::kCurlRadians), 1e-7f);
    EXPECT_GT(Dot(Cross(z, turned), axis), 0);

    // 105 frames of one draw, then r, three offsets and two for the axis.
    C_Random reference;
    for (int i = 0; i < 105 + 6; ++i) reference.Next();
    EXPECT_EQ(random.State(), reference.State());
}

TEST(WindManager, FortyStreaksVanishTogetherOnTheNextFrameWithoutABirth)
{
    C_Random random;
    C_WindManager wind(random);
    size_t most = 0;
    for (int frame = 1; frame <= 1288; ++frame) {
        wind.Spawn({0, 0, 0});
        most = std::max(most, wind.StreakCount());
    }
    // The 40th is born on frame 1288, and none had vanished before.
    EXPECT_EQ(wind.StreakCount(), 40u);
    EXPECT_EQ(most, 40u);
    wind.Spawn({0, 0, 0});
    EXPECT_EQ(wind.StreakCount(), 0u);
}

TEST(Wind, FreshRibbonLiesOnTheSpawnPointAcrossItsAxis)
{
    const float3 s{1, 2, 3};
    struct {
        int direction;
        float3 halfWidth;
    } cases[] = {
        {1, {0, 0, 0.5f}}, {2, {0.5f, 0, 0}}, {3, {0, 0, 0.5f}},
        {4, {0.5f, 0, 0}}, {0, {0.5f, 0, 0}},  // no direction: across X and no motion
        {7, {0.5f, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "direction " << c.direction);
        C_Random random(kZeroCurlState);
        C_Wind streak(c.direction, s, random);
        EXPECT_FALSE(streak.CanShow());
        streak.Update(c.direction);

        // The ribbon is built from the trail before the head's new place joins it.
        for (int i = 0; i < C_Wind::kTrailLength; ++i) {
            SCOPED_TRACE(i);
            const FwEffectVertex& a = streak.Vertices()[2 * i];
            const FwEffectVertex& b = streak.Vertices()[2 * i + 1];
            ExpectNear(a.position, s - c.halfWidth);
            ExpectNear(b.position, s + c.halfWidth);
            EXPECT_EQ(a.uv.x, 0.0f);
            EXPECT_EQ(b.uv.x, 1.0f);
            EXPECT_FLOAT_EQ(a.uv.y, i / 49.0f);
            EXPECT_EQ(b.uv.y, a.uv.y);
            for (const FwEffectVertex* v : {&a, &b}) {
                EXPECT_EQ(v->color.x, 1.0f);
                EXPECT_EQ(v->color.w, 1.0f);
            }
        }
        EXPECT_TRUE(streak.CanShow());
        ExpectNear(streak.Current().Translation(), s + StepOf(c.direction), 1e-4f);
        ExpectNear(streak.TrailMatrices()[0].Translation(), streak.Current().Translation());
        ExpectNear(streak.TrailMatrices()[1].Translation(), s);
    }
}

TEST(Wind, RibbonTrailsTheHeadByOneUpdate)
{
    C_Random random;
    const float3 s{0, 5, 0};
    C_Wind streak(1, s, random);
    std::vector<float3> heads;
    for (int k = 0; k < 3; ++k) {
        heads.push_back(streak.Current().Translation());
        streak.Update(1);
    }
    // Vertex pair i shows where the head was i updates before the last one.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const float3 middle =
            (streak.Vertices()[2 * i].position + streak.Vertices()[2 * i + 1].position) * 0.5f;
        ExpectNear(middle, heads[2 - i], 1e-5f);
    }
    ExpectNear(streak.Vertices()[6].position, s - float3{0, 0, 0.5f});
    // The vertices carry the alpha from before this update's fade.
    EXPECT_FLOAT_EQ(streak.Vertices()[0].color.w, 0.98f);
    EXPECT_FLOAT_EQ(streak.Alpha(), 0.97f);
}

TEST(Wind, FadesInDoublePrecisionAndStopsShowingOnceTheShaderDropsIt)
{
    C_Random random;
    C_Wind streak(3, {0, 0, 0}, random);
    for (int k = 1; k <= 100; ++k) streak.Update(3);
    // 1 - 0.01 a hundred times, each step in double and stored as float.
    EXPECT_EQ(streak.Alpha(), 6.591528745047981e-07f);
    EXPECT_TRUE(streak.CanShow());
    streak.Update(3);  // drawn with that tiny alpha: still above the alpha test
    EXPECT_TRUE(streak.CanShow());
    streak.Update(3);
    EXPECT_LT(streak.Vertices()[0].color.w, 0.0f);
    EXPECT_FALSE(streak.CanShow());
}

TEST(Wind, TurnsFiveDegreesPerUpdateTowardsYawNinetyOnceTheWindChanges)
{
    // Born with direction 1; the directions it then sees, and the yaw after them.
    struct {
        const char* name;
        std::vector<int> seen;
        float yaw;
    } cases[] = {
        {"same wind: no turn", std::vector<int>(10, 1), 0},
        {"one update", {2}, 5},
        {"a quarter turn takes 18", std::vector<int>(18, 2), 90},
        {"and stops at 90", std::vector<int>(30, 2), 90},
        {"wind back to the birth direction stops turning", {2, 2, 2, 1, 1}, 15},
        {"an unknown number keeps the last direction", {2, 2, 0, -1}, 20},
        {"any other direction turns the same way", {3, 3, 4}, 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        C_Random random(kZeroCurlState);
        C_Wind streak(1, {0, 0, 0}, random);
        for (int d : c.seen) streak.Update(d);
        EXPECT_NEAR(YawOf(streak.Current()), c.yaw, 1e-3f);
        // The ribbon spans the head's own Z axis whatever the turn.
        const float3 across = streak.Vertices()[1].position - streak.Vertices()[0].position;
        ExpectNear(Normalize(across), Normalize(float3{streak.TrailMatrices()[1][2][0], 0,
                                                       streak.TrailMatrices()[1][2][2]}));
    }
}

TEST(Wind, AfterTheQuarterTurnAStreakBornWithDirectionOneMovesAlongMinusZ)
{
    C_Random random(kZeroCurlSpawnState);
    C_WindManager wind(random);
    wind.SetDirection(1);
    wind.Spawn({0, 0, 0});
    ASSERT_EQ(wind.StreakCount(), 1u);
    const C_Wind& streak = wind.Streak(0);
    ExpectNear(streak.Current().Translation(), {-9, -6, 7});
    EXPECT_TRUE(streak.AcrossZ());

    wind.NextDirection();
    for (int k = 0; k < 18; ++k) wind.UpdateStreaks();
    const float3 before = streak.Current().Translation();
    wind.UpdateStreaks();
    // The zero curl axis shrinks the frame by cos(0.2 degrees) per update.
    ExpectNear(streak.Current().Translation() - before, {0, 0, -0.5f}, 1e-3f);
    // Its ribbon still lies across its own Z axis, which now points along world +X.
    const float3 across = streak.Vertices()[1].position - streak.Vertices()[0].position;
    ExpectNear(across, {1, 0, 0}, 1e-3f);
}

// ---------------------------------------------------------------- drawing

namespace {

class WindDrawTest : public testing::Test {
protected:
    void SetUp() override
    {
        before = GetDirect3D()->CreateBlendState(BlendMode::Copy);
        depth = GetDirect3D()->CreateDepthStencilState(true, true);
        Context().SetBlendState(before, nullptr, 0xFFFFFFFFu);
        Context().SetDepthStencilState(depth, 0);
    }
    void TearDown() override
    {
        before.reset();
        depth.reset();
    }

    FwGpuContext& Context() { return test::HeadlessGpu::Context(); }
    uint64_t Draws() { return test::HeadlessGpu::Draws(); }
    bool AlphaBlendIsSet()
    {
        const FwGpuBlendStateRef state = Context().GetBlendState();
        if (!state || state == before) return false;
        const FwGpuBlendDesc d = state->GetDesc();
        return d.blendEnable && d.srcBlend == FwGpuBlend::SrcAlpha &&
               d.destBlend == FwGpuBlend::InvSrcAlpha;
    }
    bool DepthUntouched()
    {
        FwGpuDepthStencilStateRef state;
        uint32_t ref = 0;
        Context().GetDepthStencilState(state, ref);
        return state == depth;
    }

    test::HeadlessGpu gpu;
    // What the scene had set before the streaks.
    FwGpuBlendStateRef before;
    FwGpuDepthStencilStateRef depth;
};

}  // namespace

TEST_F(WindDrawTest, DrawsOnlyTheStreaksThatCanShowAndLeavesTheAlphaBlend)
{
    C_Random random;
    C_WindManager wind(random);
    // As the game scene does each frame; streaks are born on frames 106, 110 and 112.
    for (int frame = 1; frame <= 112; ++frame) {
        wind.UpdateStreaks();
        wind.Spawn({0, 0, 0});
    }
    ASSERT_EQ(wind.StreakCount(), 3u);
    EXPECT_FALSE(wind.Streak(2).CanShow());  // not updated yet: nothing in its buffer

    // The shadow drew just before with a world matrix of its own.
    GetShaderManager()->m_effectShader.SetWorldMatrix(float4x4::Translation(1, 2, 3));
    uint64_t start = Draws();
    wind.DrawStreaks();
    EXPECT_EQ(Draws() - start, 2u);
    EXPECT_TRUE(AlphaBlendIsSet());
    EXPECT_TRUE(DepthUntouched());
    const CbPerObject& block = GetShaderManager()->m_effectShader.ObjectBlock().Data();
    EXPECT_EQ(block.g_mW, float4x4::Identity());
    EXPECT_FALSE(GetShaderManager()->m_effectShader.ObjectBlock().Dirty());

    // Once all have faded, nothing is drawn and no state changes.
    for (int k = 0; k < 102; ++k) wind.UpdateStreaks();
    Context().SetBlendState(before, nullptr, 0xFFFFFFFFu);
    start = Draws();
    wind.DrawStreaks();
    EXPECT_EQ(Draws() - start, 0u);
    EXPECT_EQ(Context().GetBlendState(), before);
}

TEST_F(WindDrawTest, AStreakDrawnOnItsOwnBracketsItselfTheSameWay)
{
    C_Random random;
    C_Wind streak(1, {0, 0, 0}, random);
    uint64_t start = Draws();
    streak.Draw();
    EXPECT_EQ(Draws() - start, 0u);
    EXPECT_EQ(Context().GetBlendState(), before);

    streak.Update(1);
    streak.Draw();
    EXPECT_EQ(Draws() - start, 1u);
    EXPECT_TRUE(AlphaBlendIsSet());
    EXPECT_TRUE(DepthUntouched());
    EXPECT_EQ(streak.VertexBuffer().Usage(), FwGpuUsage::Dynamic);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(Context().ReadBuffer(streak.VertexBuffer().Buffer(), bytes));
    ASSERT_EQ(bytes.size(), 3600u);
    EXPECT_EQ(std::memcmp(bytes.data(), streak.Vertices().data(), bytes.size()), 0);
}
