// The rig's movement, frame by frame, driven as the game scene drives it: fans, the
// stage wind, the wall and ground probes against a floor, then Update with keys read
// through the input module.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "assets/FwGameSystem.h"
#include "game/player/C_Player.h"
#include "game/player/C_RayCaster.h"
#include "game/player/RayCast.h"
#include "platform/FwInput.h"
#include "sound/FwSoundInstance.h"
#include "sound/FwSoundManager.h"
#include "tests/MatrixExpect.h"
#include "tests/game/GameData.h"
#include "tests/game/TestModels.h"

using namespace fw;
using namespace fw::test;

namespace {

constexpr uint32_t kNone = 0, kSpace = 1, kW = 2, kS = 4, kA = 8, kD = 16;

// The designed keys of a set of the bits above, held.
FwInputState Holding(uint32_t keys)
{
    FwInputState state;
    const std::pair<uint32_t, FwKey> named[] = {
        {kSpace, kKeySpace}, {kW, kKeyW}, {kS, kKeyS}, {kA, kKeyA}, {kD, kKeyD}};
    for (const auto& [bit, key] : named) state.keys.Set(key, (keys & bit) != 0);
    return state;
}

// One frame's outside influences besides the keys.
struct Influence {
    std::optional<float3> fan;  // one fan's push
    float3 wind;
    bool fanBlowing = false;
};

Influence FanOnly(float3 push)
{
    Influence influence;
    influence.fan = push;
    return influence;
}

// A rig on a 20 x 20 floor at y = 0 around the origin, stepped as the game scene does.
class PlayerTest : public testing::Test {
protected:
    void SetUp() override { GetInput().Reset(); }
    void TearDown() override { GetInput().Reset(); }

    void Frame(uint32_t keys = kNone, const Influence& influence = {})
    {
        GetInput().SetState(Holding(keys));
        if (influence.fan) player->FanPush(*influence.fan);
        player->ApplyWind(influence.wind, influence.fanBlowing);
        player->ApplyWallPush(
            caster.WallProbe(player->WorldMatrix(), player->Heading(), *ground, kIdentity));
        player->GroundContact(caster.GroundProbe(player->Position(), *ground, kIdentity));
        player->Update(cameraYaw);
    }
    void Frames(int n, uint32_t keys = kNone)
    {
        for (int i = 0; i < n; ++i) Frame(keys);
    }
    // Lands from just above the floor and stands a few frames.
    void Stand()
    {
        Frames(5);
        ASSERT_TRUE(player->Grounded());
    }
    float Y() const { return player->Position().y; }

    const float4x4 kIdentity;
    FwModel floor = MakeModel({Floor(0)});
    FwModel nothing;
    const FwModel* ground = &floor;
    C_RayCaster caster;
    float cameraYaw = 0;
    std::unique_ptr<C_Player> player = std::make_unique<C_Player>(float3{0, 0.5f, 0});
};

float YawOf(const float4x4& m) { return YawOfDirection(m[2][0], m[2][2]); }

// The smallest signed angle from a to b, in degrees.
float AngleBetween(float a, float b)
{
    float d = b - a;
    while (d > 180) d -= 360;
    while (d < -180) d += 360;
    return d;
}

}  // namespace

TEST_F(PlayerTest, StandingSinksEachFrameAndTheGroundLiftsItBack)
{
    EXPECT_TRUE(player->WorldMatrix() == float4x4::Identity());
    Stand();
    for (int i = 0; i < 30; ++i) {
        Frame();
        // Ground contact zeroes the speed, gravity makes it -0.075, and the feet sink by it.
        EXPECT_FLOAT_EQ(player->VerticalSpeed(), -0.075f);
        EXPECT_NEAR(Y(), -0.075f, 1e-5f);
        EXPECT_TRUE(player->Grounded());
    }
}

TEST_F(PlayerTest, JumpRisesSixteenUpdatesByAboutNinePointFour)
{
    Stand();
    Frame(kSpace);
    EXPECT_FLOAT_EQ(player->VerticalSpeed(), 1.15f);
    EXPECT_FALSE(player->Grounded());
    std::vector<float> heights{0.0f, Y()};
    while (heights.size() < 40) {
        Frame(kSpace);  // held: the press acts once
        heights.push_back(Y());
    }
    int rising = 0;
    while (heights[rising + 1] > heights[rising]) ++rising;
    EXPECT_EQ(rising, 16);
    EXPECT_NEAR(heights[16], 9.4f, 1e-4f);
    EXPECT_NEAR(heights[1] - heights[0], 1.15f, 1e-6f);
    EXPECT_NEAR(heights[16] - heights[15], 0.025f, 1e-5f);
    EXPECT_FALSE(player->KiteOpen());
}

TEST_F(PlayerTest, TerminalSpeedIsOnePointThreeClosedAndPointTwoOpen)
{
    ground = &nothing;
    player->SetPosition({0, 1000, 0});
    Frames(40);
    EXPECT_FLOAT_EQ(player->VerticalSpeed(), -1.3f);
    Frame(kSpace);  // opens the kite: the fall stops at once, then sinks slowly
    EXPECT_TRUE(player->KiteOpen());
    EXPECT_FLOAT_EQ(player->VerticalSpeed(), 0.0f);
    float previous = Y();
    for (int i = 0; i < 40; ++i) {
        Frame();
        EXPECT_GE(Y(), previous - 0.2f - 1e-4f);
        previous = Y();
    }
    EXPECT_FLOAT_EQ(player->VerticalSpeed(), -0.2f);
}

TEST_F(PlayerTest, KiteOpenedAtTheTopOfAJumpStopsTheRiseAndGlides)
{
    Stand();
    Frame(kSpace);
    Frames(15);
    const float top = Y();
    EXPECT_NEAR(top, 9.4f, 1e-4f);
    Frame(kSpace);
    EXPECT_TRUE(player->KiteOpen());
    EXPECT_EQ(Y(), top);
    Frames(3);
    EXPECT_NEAR(Y(), top - 0.01f - 0.02f - 0.03f, 1e-4f);
    // Space again closes it, and the next landing would too.
    Frame(kNone);
    Frame(kSpace);
    EXPECT_FALSE(player->KiteOpen());
    EXPECT_FLOAT_EQ(player->SailDelay(), 24.0f);
}

TEST_F(PlayerTest, WalkingOffAnEdgeStaysGroundedForTwoUpdatesAndCanStillJump)
{
    // The floor ends at z = 10; the rig walks off it along +z. First find the frame
    // whose ground probe first misses.
    auto walkToTheEdge = [&] {
        player = std::make_unique<C_Player>(float3{0, 0.5f, 8.9f});
        Stand();
    };
    walkToTheEdge();
    int firstMiss = 0;
    std::vector<float> speeds;
    while (caster.LastGroundDistance() != -1.0f) {
        Frame(kW);
        speeds.push_back(player->VerticalSpeed());
        ++firstMiss;
    }
    // The update that stepped over the edge sank 0.075 and the first one off it 0.15.
    ASSERT_GE(firstMiss, 2);
    EXPECT_FLOAT_EQ(speeds[firstMiss - 2], -0.075f);
    EXPECT_FLOAT_EQ(speeds[firstMiss - 1], -0.15f);
    EXPECT_TRUE(player->Grounded());

    struct Case {
        int pressOnFrame;
        bool jumps;
    } cases[] = {{firstMiss - 1, true}, {firstMiss, true}, {firstMiss + 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pressOnFrame - firstMiss);
        walkToTheEdge();
        for (int frame = 1; frame < c.pressOnFrame; ++frame) Frame(kW);
        Frame(kW | kSpace);
        EXPECT_EQ(player->VerticalSpeed() == 1.15f, c.jumps);
        EXPECT_EQ(player->KiteOpen(), !c.jumps);
    }
}

TEST_F(PlayerTest, KeysMoveRelativeToTheCameraWithWOverSAndAOverD)
{
    const float s = 0.3f / std::sqrt(2.0f);
    struct Case {
        const char* name;
        uint32_t keys;
        float cameraYaw;
        float3 step;
    } cases[] = {
        {"W", kW, 0, {0, 0, 0.3f}},
        {"S", kS, 0, {0, 0, -0.3f}},
        {"W and S: only W", kW | kS, 0, {0, 0, 0.3f}},
        {"A", kA, 0, {-0.3f, 0, 0}},
        {"A and D: only A", kA | kD, 0, {-0.3f, 0, 0}},
        {"W and A", kW | kA, 0, {-s, 0, s}},
        {"W, camera turned right", kW, 90, {0.3f, 0, 0}},
        {"D, camera turned right", kD, 90, {0, 0, -0.3f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        player = std::make_unique<C_Player>(float3{0, 0.5f, 0});
        cameraYaw = c.cameraYaw;
        Stand();
        const float3 before = player->Position();
        Frame(c.keys);
        const float3 moved = player->Position() - before;
        ExpectNear({moved.x, 0, moved.z}, c.step);
        EXPECT_TRUE(player->MovedThisFrame());
        EXPECT_FLOAT_EQ(player->RollAngle(), 20.0f);
    }
}

TEST_F(PlayerTest, TheBodyTurnsTwentyDegreesAFrameUntilLessThanTenRemain)
{
    cameraYaw = 95;
    Stand();
    std::vector<float> yaws;
    for (int i = 0; i < 7; ++i) {
        Frame(kW);
        yaws.push_back(player->Yaw());
    }
    // 15 short it still turns 20 and overshoots; 5 past it turns back exactly.
    const std::vector<float> expected{20, 40, 60, 80, 100, 95, 95};
    ASSERT_EQ(yaws.size(), expected.size());
    for (size_t i = 0; i < yaws.size(); ++i) EXPECT_NEAR(yaws[i], expected[i], 1e-3f) << i;
}

TEST_F(PlayerTest, SAgainstTheHeadingTurnsWithoutMovingThenWalksBack)
{
    Stand();
    Frames(3, kW);
    const float3 before = player->Position();
    Frame(kS);
    // The heading cancels to zero: the body turns, the feet stay.
    ExpectNear(player->Heading(), {0, 0, 0});
    EXPECT_FLOAT_EQ(player->Yaw(), -20.0f);
    EXPECT_NEAR(player->Position().z, before.z, 1e-6f);
    Frame(kS);
    EXPECT_NEAR(player->Position().z, before.z - 0.3f, 1e-5f);
}

TEST_F(PlayerTest, WorldMatrixLagsOneFrameBehindThePosition)
{
    Stand();
    Frame(kW);
    const float3 afterFirst = player->Position();
    Frame(kW);
    // Built before this frame's move, after the ground lifted the feet back to the floor.
    const float3 built{afterFirst.x, 0, afterFirst.z};
    ExpectNear(player->WorldMatrix().Translation(), built);
    EXPECT_GT(player->Position().z, built.z);
    // The parts hang off that lagging matrix.
    ExpectNear(player->RollerMatrix().Translation(), built + float3{0, 0.5f, 0});
}

TEST_F(PlayerTest, GroundWithinReachLiftsTheFeetInOneFrame)
{
    Stand();
    const FwModel step = MakeModel({Floor(1.3f)});  // a step 1.3 high under the feet
    ground = &step;
    Frame();
    EXPECT_NEAR(Y(), 1.3f - 0.075f, 1e-5f);
    EXPECT_TRUE(player->Grounded());
}

TEST_F(PlayerTest, StageWindCarriesOnlyAnOpenKiteAndNotInFanDrivenFrames)
{
    const float3 wind{0.15f, 0, 0};
    ground = &nothing;
    struct Case {
        const char* name;
        bool kiteOpen;
        Influence influence;
        float windMove;
    } cases[] = {
        {"kite closed", false, {std::nullopt, wind, false}, 0},
        {"kite open", true, {std::nullopt, wind, false}, 0.15f},
        {"first fan blowing on the rig", true, {std::nullopt, wind, true}, 0},
        {"last fan pushed the rig", true, {float3{0, 0.35f, 0}, wind, false}, 0},
        {"a fan with no push this frame", true, {float3{0, 0, 0}, wind, false}, 0.15f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        player = std::make_unique<C_Player>(float3{0, 50, 0});
        player->SetKiteOpen(c.kiteOpen);
        Frame(kNone, c.influence);
        EXPECT_NEAR(player->Position().x, c.windMove, 1e-6f);
    }
}

TEST_F(PlayerTest, FanPushCarriesAnOpenKiteAndDownwardPushesShortenTheSail)
{
    ground = &nothing;
    player->SetPosition({0, 50, 0});
    player->SetKiteOpen(true);
    Frames(40);  // the sail fills once its delay has run out
    EXPECT_FLOAT_EQ(player->SailStretch(), 1.0f);

    Frame(kNone, FanOnly({0, 0.35f, 0}));
    EXPECT_TRUE(player->BlownByFan());
    EXPECT_FLOAT_EQ(player->VerticalSpeed(), -0.01f);  // zeroed by the push, then gravity
    EXPECT_FLOAT_EQ(player->SailStretch(), 1.0f);

    // Straight down at the strong push: 0.25 off, 0.09 back each frame, down to -1.
    std::vector<float> drawnStretch;
    for (int i = 0; i < 16; ++i) {
        Frame(kNone, FanOnly({0, -3.35f, 0}));
        drawnStretch.push_back(player->SailMatrix()[1][1]);
    }
    EXPECT_NEAR(drawnStretch[0], 0.75f, 1e-5f);
    EXPECT_NEAR(drawnStretch[1], 0.59f, 1e-5f);
    EXPECT_LT(drawnStretch[6], 0.0f);
    EXPECT_FLOAT_EQ(player->SailStretch(), -1.0f);

    // A closed kite is not carried, but the weathercock still turns to the push.
    player->SetKiteOpen(false);
    const float3 before = player->Position();
    const float yawBefore = YawOf(player->WeathercockRotation());
    player->FanPush({0.35f, 0, 0});
    EXPECT_FALSE(player->BlownByFan());
    ExpectNear(player->Position(), before);
    EXPECT_NE(YawOf(player->WeathercockRotation()), yawBefore);
}

TEST_F(PlayerTest, WeathercockSpinsSixtyFramesThenTracksTheWindAndSpinsAgainOnAChange)
{
    ground = &nothing;
    player->SetPosition({0, 1000, 0});
    const float3 east{0.15f, 0, 0}, north{0, 0, 0.15f};
    std::vector<float> steps;
    auto windFrame = [&](float3 wind) {
        const float before = YawOf(player->WeathercockRotation());
        Frame(kNone, {std::nullopt, wind, false});
        steps.push_back(AngleBetween(before, YawOf(player->WeathercockRotation())));
    };
    // A new rig spins first, whatever the wind.
    for (int i = 0; i < 60; ++i) {
        EXPECT_TRUE(player->WeathercockSpinning());
        windFrame(east);
    }
    EXPECT_FALSE(player->WeathercockSpinning());
    EXPECT_NEAR(steps.front(), 13.0f, 1e-3f);
    EXPECT_NEAR(steps.back(), 3.0f, 1e-3f);
    // A steady wind: turns 3 a frame until it points along the wind (yaw 90).
    for (int i = 0; i < 70; ++i) windFrame(east);
    EXPECT_FALSE(player->WeathercockSpinning());
    EXPECT_NEAR(YawOf(player->WeathercockRotation()), 90.0f, 1e-3f);
    // The wind turns: 60 frames of spin, 460 degrees in all, then it tracks again.
    steps.clear();
    windFrame(north);
    EXPECT_TRUE(player->WeathercockSpinning());
    EXPECT_NEAR(steps.back(), -3.0f, 1e-3f);  // the change frame still turns towards north
    steps.clear();
    for (int i = 0; i < 60; ++i) windFrame(north);
    EXPECT_FALSE(player->WeathercockSpinning());
    EXPECT_EQ(player->SpinCounter(), 60);
    EXPECT_NEAR(steps.front(), 13.0f, 1e-3f);
    EXPECT_NEAR(steps[6], 12.0f, 1e-3f);
    EXPECT_NEAR(steps.back(), 3.0f, 1e-3f);
}

TEST_F(PlayerTest, KitePartsOpenOverTheFollowingUpdatesAndGroundContactClosesThem)
{
    Stand();
    player->SetKiteOpen(true);  // as the goal does: no key, no sound
    std::vector<float> lift, scale, sail;
    for (int i = 0; i < 40; ++i) {
        player->Update(0);
        player->SetPosition({0, 0, 0});
        lift.push_back(player->BoltLift());
        scale.push_back(player->KiteOpenScale());
        sail.push_back(player->SailStretch());
    }
    EXPECT_NEAR(lift[0], 0.1f, 1e-6f);
    EXPECT_FLOAT_EQ(lift[6], 0.7f);
    EXPECT_NEAR(scale[0], 0.23f, 1e-6f);
    EXPECT_FLOAT_EQ(scale[6], 1.0f);
    // Landing reset the sail's delay to 25: it waits, then grows 0.09 a frame.
    EXPECT_FLOAT_EQ(sail[22], 0.1f);
    EXPECT_NEAR(sail[23], 0.19f, 1e-6f);
    EXPECT_FLOAT_EQ(sail[39], 1.0f);
    ExpectNear(player->BoltMatrix().Translation(), {0, 0.7f, 0});
    ExpectNear(player->WeathercockMatrix().Translation(), {0, 0.7f, 0});
    EXPECT_FLOAT_EQ(player->SailMatrix()[3][1], 0.7f + 2.1f);

    player->GroundContact(0);
    EXPECT_FALSE(player->KiteOpen());
    player->Update(0);
    EXPECT_FLOAT_EQ(player->SailStretch(), 0.1f);  // the sail snaps back at once
    EXPECT_NEAR(player->BoltLift(), 0.6f, 1e-6f);  // the mast comes down step by step
    EXPECT_NEAR(player->KiteOpenScale(), 0.87f, 1e-6f);
}

TEST_F(PlayerTest, WithoutControlKeysDoNothingButGravityAndTheKiteGoOn)
{
    Stand();
    player->SetControllable(false);
    player->SetKiteOpen(true);
    ground = &nothing;
    const float3 before = player->Position();
    Frame(kW | kA | kSpace);
    EXPECT_FALSE(player->MovedThisFrame());
    EXPECT_TRUE(player->KiteOpen());  // Space did not close it
    EXPECT_LT(player->Position().y, before.y);
    EXPECT_EQ(player->Position().x, before.x);
    EXPECT_EQ(player->Position().z, before.z);
    EXPECT_GT(player->BoltLift(), 0.0f);
}

TEST_F(PlayerTest, WallPushAppliesOnlyInFramesThatMoved)
{
    Stand();
    player->ApplyWallPush({0, 0, -0.4f});
    EXPECT_EQ(player->Position().z, 0.0f);
    Frame(kW);
    const float z = player->Position().z;
    player->ApplyWallPush({0, 0, -0.4f});
    EXPECT_NEAR(player->Position().z, z - 0.4f, 1e-6f);
}

// With the real content and a running (silent) sound engine.
class PlayerSoundTest : public PlayerTest {
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        ASSERT_TRUE(GetSoundManager()->Init({FwAudioOutput::Loopback, 48000, 2}));
        GetGameSystem()->ClearCaches();
        player = std::make_unique<C_Player>(float3{0, 0.5f, 0});
    }
    void TearDown() override
    {
        player.reset();
        GetGameSystem()->ClearCaches();
        GetSoundManager()->Release();
        PlayerTest::TearDown();
    }
    const C_Player::Sounds& S() const { return player->SoundInstances(); }
    static bool Playing(const std::shared_ptr<FwSoundInstance>& s)
    {
        return s && s->GetState() == FwSoundState::Playing;
    }

    InGameDataFolder data;
};

TEST_F(PlayerSoundTest, LoopsRunSilentlyFromTheStartAndFollowTheRig)
{
    ASSERT_TRUE(S().roller && S().windRiding && S().jump && S().landing && S().kite && S().boost);
    EXPECT_TRUE(S().kite->Is3D());
    EXPECT_TRUE(Playing(S().roller));
    EXPECT_TRUE(Playing(S().windRiding));
    EXPECT_EQ(S().roller->Volume(), 0.0f);
    EXPECT_EQ(S().windRiding->Volume(), 0.0f);

    Stand();
    EXPECT_TRUE(Playing(S().landing));  // once, as the fall ended
    S().landing->Stop();
    Frames(3);
    EXPECT_FALSE(Playing(S().landing));  // not again while standing
    Frame(kW);
    EXPECT_EQ(S().roller->Volume(), 0.015f);
    Frame();
    EXPECT_EQ(S().roller->Volume(), 0.0f);

    Frame(kSpace);
    EXPECT_TRUE(Playing(S().jump));
    EXPECT_FALSE(Playing(S().kite));
    Frame(kNone);
    Frame(kSpace);  // in the air: the kite opens, with its sound at full volume
    EXPECT_TRUE(Playing(S().kite));
    EXPECT_EQ(S().kite->Volume(), 1.0f);

    // Riding a fan's column with the kite open.
    Frame(kNone, FanOnly({0, 0.35f, 0}));
    EXPECT_EQ(S().windRiding->Volume(), 0.15f);
    Frame(kNone, FanOnly({0, 0, 0}));  // the fan no longer reaches the rig
    EXPECT_EQ(S().windRiding->Volume(), 0.0f);
}

TEST_F(PlayerSoundTest, DeletingTheRigStopsItsLoops)
{
    std::weak_ptr<FwSoundInstance> roller = S().roller, wind = S().windRiding;
    player.reset();
    GetSoundManager()->Update();
    EXPECT_TRUE(roller.expired());
    EXPECT_TRUE(wind.expired());
}

// A kept run starts from a saved motion: a rig loaded with another's motion moves on exactly
// as that one does; numbers that are not a motion change nothing, and wild ones stay defined.
TEST_F(PlayerTest, ASavedMotionPlaysOnTheSame)
{
    Stand();
    Frames(3, kW | kD);
    Frame(kSpace);
    Frames(4, kW);
    const std::vector<float> motion = player->SaveMotion();
    C_Player copy({5, 5, 5});
    ASSERT_TRUE(copy.LoadMotion(motion));
    EXPECT_EQ(copy.SaveMotion(), motion);
    for (uint32_t keys : {kW, kW | kSpace, kA, kNone, kS, kSpace, kD}) {
        Frame(keys);
        copy.ApplyWind({}, false);
        copy.ApplyWallPush(
            caster.WallProbe(copy.WorldMatrix(), copy.Heading(), *ground, kIdentity));
        copy.GroundContact(caster.GroundProbe(copy.Position(), *ground, kIdentity));
        copy.Update(cameraYaw);
        ASSERT_EQ(copy.SaveMotion(), player->SaveMotion()) << keys;
        EXPECT_EQ(copy.Pose(), player->Pose());
    }
    EXPECT_FALSE(copy.LoadMotion({1, 2, 3}));
    EXPECT_EQ(copy.SaveMotion(), player->SaveMotion());
    std::vector<float> wild(motion.size(), 3e38f);
    EXPECT_TRUE(copy.LoadMotion(wild));
}
