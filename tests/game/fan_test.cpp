#include <gtest/gtest.h>

#include <vector>

#include "StageObjectTest.h"
#include "assets/FwGameSystem.h"
#include "assets/FwModel.h"
#include "game/player/C_Player.h"
#include "game/stage/C_Fan.h"
#include "graphics/FwShaderManager.h"
#include "tests/MatrixExpect.h"

using namespace fw;

namespace {

// A square of side 40 in its local z = 0 plane: placed by a fan's rotation, the ray along
// the fan's axis meets it exactly where it is put.
FwModel Board()
{
    std::vector<FwVertex> vertices(4);
    vertices[0].position = {-20, -20, 0};
    vertices[1].position = {-20, 20, 0};
    vertices[2].position = {20, -20, 0};
    vertices[3].position = {20, 20, 0};
    FwFace a, b;
    a.index[0] = 0, a.index[1] = 1, a.index[2] = 2;
    b.index[0] = 2, b.index[1] = 1, b.index[2] = 3;
    FwModelNode node;
    node.mesh = std::make_shared<FwMesh>();
    node.mesh->Create(vertices, {a, b}, {});
    FwModel model;
    model.m_nodes.push_back(node);
    return model;
}

using test::ExpectNear;

void ExpectMatrixNear(const float4x4& actual, const float4x4& expected, float tolerance)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(actual[r][c], expected[r][c], tolerance) << r << c;
}

class FanTest : public test::StageObjectTest {
protected:
    // The player's test point (3 above its feet) at `along` on the fan's axis and `off`
    // to the side of it, and its hit box crossing the axis at `hitAt`.
    struct Player {
        float3 feet;
        float4x4 world;
    };
    static Player PlayerAt(const C_Fan& fan, float along, float off, float hitAt)
    {
        const float4x4& frame = fan.FrameWorld();
        const float3 origin = frame.Translation(), dir = fan.Direction();
        const float3 side{frame[0][0], frame[0][1], frame[0][2]};
        float4x4 world = frame;
        world[3][0] = origin.x + dir.x * hitAt;
        world[3][1] = origin.y + dir.y * hitAt;
        world[3][2] = origin.z + dir.z * hitAt;
        return {origin + dir * along + side * off - float3{0, 3, 0}, world};
    }
    void Update(C_Fan& fan, const Player& p) { fan.Update(&board, p.world, p.feet); }
    void UpdateSwitched(C_Fan& fan, const Player& p, bool on)
    {
        fan.UpdateSwitched(&board, p.world, p.feet, on);
    }

    FwModel board = Board();
};

}  // namespace

TEST_F(FanTest, PushesOnlyInsideTheColumnAndWithinReach)
{
    const float3 at{1, 2, 3};
    struct {
        const char* name;
        float along, off, hitAt;
        bool pushed;
    } cases[] = {
        {"2.9 from the axis, hit at 6.4 x length", 20, 2.9f, 64, true},
        {"hit at 6.6 x length", 20, 2.9f, 66, false},
        {"3.1 from the axis", 20, 3.1f, 20, false},
        {"behind, within 3 of the fan", -2.5f, 0.5f, 1, true},
        {"behind, 3.1 from the fan", -3.1f, 0, 1, false},
        {"behind, the ray misses the hit box", -2.5f, 0, -2.5f, false},
    };
    for (float pitch : {0.0f, 35.0f, -60.0f}) {
        C_Fan fan(at, 10, 130, pitch);
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", pitch " << pitch);
            Update(fan, PlayerAt(fan, c.along, c.off, c.hitAt));
            EXPECT_EQ(fan.PlayerInWind(), c.pushed);
            ExpectNear(fan.WindForce(), c.pushed ? fan.Direction() * 0.35f : float3{});
        }
    }
    // A switched-off fan leaves the player be.
    C_Fan fan(at, 10, 0, 0);
    UpdateSwitched(fan, PlayerAt(fan, 5, 0, 5), false);
    EXPECT_FALSE(fan.PlayerInWind());
    ExpectNear(fan.WindForce(), {});
    UpdateSwitched(fan, PlayerAt(fan, 5, 0, 5), true);
    EXPECT_TRUE(fan.PlayerInWind());
}

TEST_F(FanTest, OnlyAFanPointingStraightDownPushesHard)
{
    struct {
        float yaw, pitch, push;
        float3 direction;
    } cases[] = {
        {0, 90, 3.35f, {0, -1, 0}},
        {70, 90, 3.35f, {0, -1, 0}},
        {0, 89.9f, 0.35f, {0, -0.9999985f, 0.0017453f}},
        {0, -90, 0.35f, {0, 1, 0}},
        {90, 0, 0.35f, {1, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "yaw " << c.yaw << ", pitch " << c.pitch);
        C_Fan fan({0, 10, 0}, 5, c.yaw, c.pitch);
        ExpectNear(fan.Direction(), c.direction);
        Update(fan, PlayerAt(fan, 10, 0, 10));
        ExpectNear(fan.WindForce(), c.direction * c.push);
    }
}

TEST_F(FanTest, ColumnGrowsAndFadesOneSegmentPerEightUpdates)
{
    C_Fan fan({0, 0, 0}, 4, 0, 0);
    const Player away = PlayerAt(fan, 0, 50, 0);
    // Update t at which each segment first shows (or first hides), counted from the switch.
    auto firstChange = [&](bool on) {
        std::vector<int> at(4, 0);
        for (int t = 1; t <= 40; ++t) {
            UpdateSwitched(fan, away, on);
            EXPECT_EQ(fan.IsOn(), on);
            for (int k = 0; k < 4; ++k)
                if (at[k] == 0 && fan.SegmentVisible(k) == on) at[k] = t;
        }
        return at;
    };
    // Starting off hides nothing that shows: the column starts empty.
    EXPECT_EQ(firstChange(false), (std::vector<int>{1, 1, 1, 1}));
    EXPECT_EQ(fan.VisibleSegments(), 0);
    // Segment k shows at update 1 + 8k - 1 after the switch (segment 0 at once).
    EXPECT_EQ(firstChange(true), (std::vector<int>{1, 8, 16, 24}));
    EXPECT_EQ(fan.VisibleSegments(), 4);
    EXPECT_EQ(firstChange(false), (std::vector<int>{1, 8, 16, 24}));
    EXPECT_EQ(fan.VisibleSegments(), 0);

    // Switching back before the column has built restarts from the fan.
    firstChange(true);
    for (int t = 0; t < 9; ++t) UpdateSwitched(fan, away, false);
    EXPECT_EQ(fan.VisibleSegments(), 2);
    EXPECT_FALSE(fan.SegmentVisible(0));
    EXPECT_FALSE(fan.SegmentVisible(1));

    // An unswitched fan shows its whole column at once.
    C_Fan always({0, 0, 0}, 4, 0, 0);
    Update(always, away);
    EXPECT_EQ(always.VisibleSegments(), 4);
}

TEST_F(FanTest, LengthIsHeldToTheColumnsFlags)
{
    struct {
        int length, held;
    } cases[] = {{0, 0}, {49, 49}, {60, 49}, {-3, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        C_Fan fan({0, 0, 0}, c.length, 0, 0);
        EXPECT_EQ(fan.Length(), c.held);
        // Long enough for the cursor to run past the last segment and wrap.
        for (int t = 0; t < 8 * 52; ++t) UpdateSwitched(fan, PlayerAt(fan, 0.5f, 0, 0.5f), true);
        EXPECT_EQ(fan.VisibleSegments(), c.held);
        EXPECT_EQ(fan.PlayerInWind(), c.held > 0);
    }
}

TEST_F(FanTest, RotorTurnsWhileOnAndTheColumnAlways)
{
    const float3 at{3, 4, 5};
    C_Fan fan(at, 3, 40, 20);
    const float4x4 start = fan.BladesWorld();
    const Player away = PlayerAt(fan, 0, 50, 0);
    for (int t = 0; t < 3; ++t) UpdateSwitched(fan, away, true);
    ExpectMatrixNear(fan.BladesWorld(), float4x4::RotationZ(-90 * kDegToRad) * start, 1e-5f);
    ExpectMatrixNear(fan.TornadoWorld(), float4x4::RotationZ(30 * kDegToRad) * start, 1e-5f);
    EXPECT_NEAR(fan.TornadoUV().x, 0.12f, 1e-6f);
    EXPECT_EQ(fan.TornadoUV().y, 0.0f);

    const float4x4 stopped = fan.BladesWorld();
    for (int t = 0; t < 3; ++t) UpdateSwitched(fan, away, false);
    EXPECT_EQ(fan.BladesWorld(), stopped);
    ExpectMatrixNear(fan.TornadoWorld(), float4x4::RotationZ(60 * kDegToRad) * start, 1e-5f);
    // Spinning never moves the fan: the collision matrix keeps its place.
    ExpectNear(fan.BladesWorld().Translation(), at);
    ExpectMatrixNear(fan.FrameWorld(), start, 0);
}

TEST_F(FanTest, TitleFanSpinsWithoutWind)
{
    C_Fan fan({0, 0, 0}, 6, 0, 0);
    const float4x4 start = fan.BladesWorld();
    for (int t = 0; t < 4; ++t) fan.UpdateTitle();
    EXPECT_TRUE(fan.IsOn());
    EXPECT_EQ(fan.VisibleSegments(), 0);
    ExpectNear(fan.WindForce(), {});
    ExpectMatrixNear(fan.BladesWorld(), float4x4::RotationZ(-120 * kDegToRad) * start, 1e-5f);
    EXPECT_EQ(fan.TornadoWorld(), start);
}

// No device here: the shader's blocks still show what the last draw was given.
TEST_F(FanTest, DrawsOnlySegmentsThatCanShowAndPutsTheShaderBack)
{
    const FwModel* tornado = GetGameSystem()->GetModel("Data/Model/Fan/Tornado/Tornado.gltf");
    ASSERT_FALSE(tornado->m_materials.empty());
    const float materialAlpha = tornado->m_materials[0].baseColorFactor.w;
    FwModelShader& shader = GetShaderManager()->m_modelShader;
    // A view that takes in the whole column, so no segment is left out for being off screen.
    GetShaderManager()->SetView(float4x4::Identity());
    GetShaderManager()->SetProjection(float4x4::Scale(1e-3f, 1e-3f, 1e-3f));

    struct {
        const char* name;
        int length, updates;
        bool switched;
        int lastSegment;  // -1: nothing after the invisible hit box, which is not drawn
    } cases[] = {
        {"switched on 9 updates ago: two segments", 20, 9, true, 1},
        {"always on: faded out from segment 16", 20, 1, false, 15},
        {"no column", 0, 1, false, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        C_Fan fan({1, 2, 3}, c.length, 30, 10);
        const Player away = PlayerAt(fan, 0, 50, 0);
        for (int t = 0; t < c.updates; ++t) {
            if (c.switched)
                UpdateSwitched(fan, away, true);
            else
                Update(fan, away);
        }
        fan.Draw();
        // Without a segment the frame's opaque material is the last one bound.
        const float alpha = c.lastSegment < 0 ? 1.0f : 0.8f - 0.05f * c.lastSegment;
        const float scale = 1 + 0.05f * c.lastSegment;
        const float4x4 world = c.lastSegment < 0
                                   ? fan.FrameWorld()
                                   : float4x4::Scale(scale, scale, 1) *
                                         float4x4::Translation(0, 0, 6.8f * c.lastSegment) *
                                         fan.TornadoWorld();
        ExpectMatrixNear(shader.m_worldMatrix, world, 1e-4f);
        EXPECT_NEAR(shader.MaterialBlock().Data().g_Material.BaseColor.w,
                    alpha * (c.lastSegment < 0 ? 1 : materialAlpha), 1e-6f);
        EXPECT_EQ(shader.ObjectBlock().Data().g_LightEnable, 1);
        EXPECT_EQ(shader.ObjectBlock().Data().g_UVOffset.x, 0.0f);
    }
}

TEST_F(FanTest, HumStartsAtOnceAndFollowsTheSwitch)
{
    auto fan = std::make_unique<C_Fan>(float3{0, 0, 0}, 3, 0, 0);
    const std::shared_ptr<FwSoundInstance> hum = fan->FanSound();
    ASSERT_TRUE(hum) << "no hum in Data/";
    EXPECT_TRUE(hum->Is3D());
    EXPECT_TRUE(Playing(hum));
    EXPECT_EQ(hum->Volume(), 1.0f);
    const Player away = PlayerAt(*fan, 0, 50, 0);
    // Off: silent at once but still running, so it resumes where the loop is.
    UpdateSwitched(*fan, away, false);
    EXPECT_EQ(hum->Volume(), 0.0f);
    EXPECT_TRUE(Playing(hum));
    UpdateSwitched(*fan, away, true);
    EXPECT_EQ(hum->Volume(), 1.0f);
    fan->UpdateTitle();
    EXPECT_EQ(hum->Volume(), 3.0f);

    fan.reset();
    EXPECT_FALSE(Playing(hum));
}

// Against the real rig: the hit box from Data/ and the player's own fan push.
TEST_F(FanTest, LiftsTheRigOnlyWhileItsKiteIsOpen)
{
    for (bool kite : {true, false}) {
        SCOPED_TRACE(kite ? "kite open" : "kite closed");
        C_Fan fan({0, 0, 0}, 4, 0, -90);
        C_Player player({0.5f, 6, 0});
        player.SetControllable(false);
        player.Update(0);
        player.SetKiteOpen(kite);
        const float startY = player.Position().y;
        bool blown = false;
        for (int t = 0; t < 20; ++t) {
            fan.Update(player.HitBoxModel(), player.WorldMatrix(), player.Position());
            blown = blown || fan.PlayerInWind();
            player.FanPush(fan.WindForce());
            player.Update(0);
        }
        EXPECT_TRUE(blown);
        EXPECT_EQ(player.BlownByFan(), kite);
        if (kite)
            EXPECT_GT(player.Position().y, startY + 20 * 0.3f);
        else
            EXPECT_LT(player.Position().y, startY);
    }
}
