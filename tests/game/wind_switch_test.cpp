#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "assets/FwGameSystem.h"
#include "assets/FwModel.h"
#include "game/player/C_Player.h"
#include "game/player/RayCast.h"
#include "game/stage/C_Random.h"
#include "game/stage/C_WindManager.h"
#include "game/stage/C_WindSwitch.h"
#include "graphics/FwShaderManager.h"
#include "sound/FwSoundEffect.h"
#include "sound/FwSoundInstance.h"
#include "sound/FwSoundManager.h"
#include "tests/MatrixExpect.h"
#include "tests/game/GameData.h"
#include "tests/game/HeadlessGpu.h"

using namespace fw;

namespace {

const char* const kClickPath = "Data/Sound/Switch/SwitchSound.wav";

float YawOf(const float4x4& m) { return YawOfDirection(m[2][0], m[2][2]); }

// A sound engine that renders nowhere until asked, so a started click stays playing.
struct LoopbackSound {
    LoopbackSound()
    {
        FwSoundManager* sound = GetSoundManager();
        if (!sound->m_engine) {
            EXPECT_TRUE(sound->Init({FwAudioOutput::Loopback, 48000, 1}));
        }
        // The cache may hold the click from an engine that has since been replaced.
        EXPECT_TRUE(GetGameSystem()->GetSoundEffect(kClickPath)->Load(kClickPath));
    }
};

// A wind switch made of the real models from a freshly built Data/.
class WindSwitchTest : public testing::Test {
protected:
    // On the button's top, riding it down: the ray from 1 above meets the top at 1.
    float3 OnButton(const C_WindSwitch& s) const
    {
        return s.ButtonWorld().Translation() + float3{0, top, 0};
    }
    float3 Away(const C_WindSwitch& s) const
    {
        return s.BaseWorld().Translation() + float3{20, 0, 0};
    }
    // The button top above its origin, found the way the switch finds the player.
    static float ButtonTop(const C_WindSwitch& s)
    {
        float d = 0;
        const float3 origin = s.ButtonWorld().Translation() + float3{0, 10, 0};
        EXPECT_TRUE(RayDistanceToModel(*s.ButtonModel(), s.ButtonWorld(), origin, {0, -1, 0}, d));
        return 10 - d;
    }
    void Stand(C_WindSwitch& s, int frames)
    {
        for (int i = 0; i < frames; ++i) s.Update(OnButton(s), wind);
    }
    void Leave(C_WindSwitch& s, int frames)
    {
        for (int i = 0; i < frames; ++i) s.Update(Away(s), wind);
    }

    test::InGameDataFolder data;
    LoopbackSound sound;
    C_Random random;
    C_WindManager wind{random};
    C_WindSwitch windSwitch{{4, 0, -2}};
    float top = ButtonTop(windSwitch);
};

}  // namespace

TEST_F(WindSwitchTest, ModelsAndStartingState)
{
    ASSERT_GT(top, 0.0f);  // the button model is there and can be hit
    EXPECT_FALSE(windSwitch.BaseModel()->m_nodes.empty());
    EXPECT_EQ(windSwitch.ButtonWorld(), float4x4::Translation(4, 0, -2));
    EXPECT_EQ(windSwitch.BaseWorld(), float4x4::Translation(4, 0, -2));
    EXPECT_EQ(windSwitch.PointerWorld(), float4x4::Translation(4, 0, -2));
    EXPECT_TRUE(windSwitch.Armed());
    EXPECT_EQ(windSwitch.ShownDirection(), 3);
    ASSERT_TRUE(windSwitch.ClickSound());
    EXPECT_NE(windSwitch.ClickSound()->GetState(), FwSoundState::Playing);
}

TEST_F(WindSwitchTest, APressAdvancesTheWindOnceWhenTheButtonReachesTheBottom)
{
    // Sinking 0.1 per update in single precision, the button passes 0.7 below its rest
    // on the 7th update at height 0 and on the 8th at height 5.5.
    struct {
        float height;
        int updates;
    } cases[] = {{0, 7}, {5.5f, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        C_WindManager w(random);
        C_WindSwitch s({0, c.height, 0});
        for (int i = 1; i < c.updates; ++i) s.Update(OnButton(s), w);
        EXPECT_EQ(w.Direction(), 3);
        EXPECT_NE(s.ClickSound()->GetState(), FwSoundState::Playing);
        s.Update(OnButton(s), w);
        EXPECT_EQ(w.Direction(), 4);
        EXPECT_FALSE(s.Armed());
        EXPECT_EQ(s.ClickSound()->GetState(), FwSoundState::Playing);
        EXPECT_EQ(GetSoundManager()->m_playingInstances.count(s.ClickSound().get()), 1u);
        EXPECT_EQ(s.ButtonWorld()[3][1], static_cast<float>(c.height - 0.7));

        // Standing on it for long changes nothing more.
        for (int i = 0; i < 100; ++i) s.Update(OnButton(s), w);
        EXPECT_EQ(w.Direction(), 4);
        EXPECT_EQ(s.ButtonWorld()[3][1], static_cast<float>(c.height - 0.7));
    }
}

TEST_F(WindSwitchTest, FourPressesBringTheWindBack)
{
    std::vector<int> seen;
    for (int press = 0; press < 4; ++press) {
        Stand(windSwitch, 10);
        seen.push_back(wind.Direction());
        Leave(windSwitch, 10);
        EXPECT_TRUE(windSwitch.Armed());
        EXPECT_EQ(windSwitch.ButtonWorld(), windSwitch.BaseWorld());
    }
    EXPECT_EQ(seen, (std::vector<int>{4, 1, 2, 3}));
}

TEST_F(WindSwitchTest, OnlyAButtonThatHasRisenAllTheWayActsAgain)
{
    // Off before the bottom: nothing, and it climbs back armed.
    Stand(windSwitch, 6);
    Leave(windSwitch, 10);
    EXPECT_EQ(wind.Direction(), 3);
    EXPECT_TRUE(windSwitch.Armed());

    // A press, then back on before the button is fully up: no second press...
    Stand(windSwitch, 10);
    Leave(windSwitch, 5);
    EXPECT_FALSE(windSwitch.Armed());
    Stand(windSwitch, 20);
    EXPECT_EQ(wind.Direction(), 4);
    // ...until it has risen above its rest once.
    Leave(windSwitch, 6);
    EXPECT_FALSE(windSwitch.Armed());
    Leave(windSwitch, 1);
    EXPECT_TRUE(windSwitch.Armed());
    Stand(windSwitch, 10);
    EXPECT_EQ(wind.Direction(), 1);
}

TEST_F(WindSwitchTest, TheRayMustMeetTheButtonWithinOnePointFour)
{
    const float3 base = windSwitch.ButtonWorld().Translation();
    struct {
        float distance;
        bool sinks;
    } cases[] = {{1.0f, true}, {1.39f, true}, {1.41f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        C_WindSwitch s(base);
        s.Update(base + float3{0, top + c.distance - 1.0f, 0}, wind);
        EXPECT_NEAR(s.PressDistance(), c.distance, 1e-5f);
        EXPECT_EQ(s.ButtonWorld()[3][1] < base.y, c.sinks);
    }
    C_WindSwitch s(base);
    s.Update(base + float3{20, 0, 0}, wind);
    EXPECT_EQ(s.PressDistance(), -1.0f);
}

TEST_F(WindSwitchTest, TheArrowTurnsFiveDegreesPerUpdateTheShortWay)
{
    // It starts facing +Z and turns to direction 3 (yaw 90) before it learns the wind.
    Leave(windSwitch, 1);
    EXPECT_NEAR(YawOf(windSwitch.PointerWorld()), 5, 1e-3f);
    Leave(windSwitch, 17);
    EXPECT_NEAR(YawOf(windSwitch.PointerWorld()), 90, 1e-3f);

    // 3 -> 4: a quarter turn to 180, starting on the update after the press.
    Stand(windSwitch, 7);
    ASSERT_EQ(wind.Direction(), 4);
    EXPECT_NEAR(YawOf(windSwitch.PointerWorld()), 90, 1e-3f);
    Leave(windSwitch, 18);
    EXPECT_NEAR(std::abs(YawOf(windSwitch.PointerWorld())), 180, 1e-3f);

    // 4 -> 1: +90 through 180, not -270.
    Stand(windSwitch, 7);
    ASSERT_EQ(wind.Direction(), 1);
    Leave(windSwitch, 1);
    EXPECT_NEAR(YawOf(windSwitch.PointerWorld()), -175, 1e-3f);
    Leave(windSwitch, 17);
    EXPECT_NEAR(YawOf(windSwitch.PointerWorld()), -90, 1e-3f);
    // Turning keeps the arrow where it is.
    EXPECT_EQ(windSwitch.PointerWorld()[3][0], 4.0f);
    EXPECT_EQ(windSwitch.PointerWorld()[3][2], -2.0f);
}

TEST_F(WindSwitchTest, OnItsFirstUpdateTheArrowTurnsToDirectionThreeWhateverTheWind)
{
    wind.SetDirection(1);
    Leave(windSwitch, 1);
    EXPECT_NEAR(YawOf(windSwitch.PointerWorld()), 5, 1e-3f);
    Leave(windSwitch, 1);
    EXPECT_NEAR(YawOf(windSwitch.PointerWorld()), 0, 1e-3f);
}

TEST_F(WindSwitchTest, TwoWindSwitchesShareOneWind)
{
    C_WindSwitch other({-30, 0, 0});
    for (int i = 0; i < 7; ++i) {
        windSwitch.Update(OnButton(windSwitch), wind);
        other.Update(OnButton(windSwitch), wind);  // the player is far from this one
    }
    EXPECT_EQ(wind.Direction(), 4);
    EXPECT_EQ(other.ShownDirection(), 4);
    for (int i = 0; i < 40; ++i) {
        windSwitch.Update(Away(windSwitch), wind);
        other.Update(Away(windSwitch), wind);
    }
    EXPECT_NEAR(std::abs(YawOf(other.PointerWorld())), 180, 1e-3f);
    EXPECT_EQ(YawOf(other.PointerWorld()), YawOf(windSwitch.PointerWorld()));
}

TEST_F(WindSwitchTest, RippleRestartsEverySeventyFramesAndTheArrowBobs)
{
    Leave(windSwitch, 45);
    // The arrow's highest point, and the copy rides along with it.
    EXPECT_NEAR(windSwitch.PointerWorld()[3][1], 0.5727f, 1e-4f);
    EXPECT_EQ(windSwitch.RippleWorld()[3][1], windSwitch.PointerWorld()[3][1]);
    Leave(windSwitch, 24);  // 69
    EXPECT_EQ(windSwitch.RippleFrame(), 69);
    EXPECT_EQ(windSwitch.RippleCountdown(), 1);
    EXPECT_NEAR(windSwitch.RippleAlpha(), 1 / 70.0f, 1e-7f);
    EXPECT_NEAR(windSwitch.RippleScale(), 1.69f, 1e-4f);
    // The copy is the arrow widened by the scale in x and z.
    const float4x4& r = windSwitch.RippleWorld();
    const float4x4& p = windSwitch.PointerWorld();
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(r[0][c], windSwitch.RippleScale() * p[0][c], 1e-5f);
        EXPECT_NEAR(r[1][c], p[1][c], 1e-6f);
        EXPECT_NEAR(r[2][c], windSwitch.RippleScale() * p[2][c], 1e-5f);
    }

    Leave(windSwitch, 1);  // 70: the copy starts again on the arrow itself
    EXPECT_EQ(windSwitch.RippleFrame(), 0);
    EXPECT_EQ(windSwitch.RippleCountdown(), 70);
    EXPECT_EQ(windSwitch.RippleScale(), 1.0f);
    EXPECT_EQ(windSwitch.RippleWorld(), windSwitch.PointerWorld());

    Leave(windSwitch, 20);  // 90: one whole bob
    EXPECT_NEAR(windSwitch.PointerWorld()[3][1], 0.0f, 1e-5f);
    EXPECT_EQ(windSwitch.BobAngle(), 360.0f);
}

TEST_F(WindSwitchTest, AGlidingPlayerIsCarriedByTheWindTheSwitchChose)
{
    C_Player player({0, 50, 0});
    player.SetKiteOpen(true);
    auto carried = [&] {
        const float3 before = player.Position();
        player.ApplyWind(wind.WindForce(), false);
        return player.Position() - before;
    };
    test::ExpectNear(carried(), {-0.15f, 0, 0});
    Stand(windSwitch, 7);
    test::ExpectNear(carried(), {0, 0, 0.15f});
    player.SetKiteOpen(false);
    test::ExpectNear(carried(), {0, 0, 0});
}

TEST_F(WindSwitchTest, WithoutASoundEngineThePressStillWorks)
{
    GetSoundManager()->Release();
    C_WindSwitch silent({0, 0, 0});
    EXPECT_FALSE(silent.ClickSound());
    for (int i = 0; i < 10; ++i) silent.Update(OnButton(silent), wind);
    EXPECT_EQ(wind.Direction(), 4);
}

TEST(WindSwitchDraw, ClosesTheGlowBracketItOpens)
{
    test::InGameDataFolder data;
    test::HeadlessGpu gpu;
    // Models cached by earlier tests were made without a device.
    GetGameSystem()->ClearCaches();
    {
        C_WindSwitch windSwitch({0, 0, 0});
        FwModelShader& shader = GetShaderManager()->m_modelShader;
        shader.SetToDevice();
        const uint64_t start = gpu.Draws();
        windSwitch.Draw();
        // Button, base, arrow, its copy and the glow: each at least one draw.
        EXPECT_GE(gpu.Draws() - start, 5u);
        EXPECT_EQ(shader.ObjectBlock().Data().g_LightEnable, 1);
        const FwGpuBlendDesc blend = gpu.Context().GetBlendState()->GetDesc();
        EXPECT_EQ(blend.destBlend, FwGpuBlend::InvSrcAlpha);
        FwGpuDepthStencilStateRef depth;
        uint32_t ref = 0;
        gpu.Context().GetDepthStencilState(depth, ref);
        ASSERT_TRUE(depth);
        EXPECT_TRUE(depth->GetDesc().depthWrite);
    }
    // Nothing made on this device outlives it in the caches.
    GetGameSystem()->ClearCaches();
}
