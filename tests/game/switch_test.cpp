#include <gtest/gtest.h>

#include "StageObjectTest.h"
#include "assets/FwModel.h"
#include "game/player/RayCast.h"
#include "game/stage/C_Switch.h"

using namespace fw;

namespace {

// A switch and a player who stands on its button and rides it down, as the scene's
// collisions make it do, or steps off it.
class SwitchTest : public test::StageObjectTest {
protected:
    void TearDown() override
    {
        sw.reset();
        StageObjectTest::TearDown();
    }
    void Place(float3 position, bool on)
    {
        sw = std::make_unique<C_Switch>(position, on);
        float d = 0;
        ASSERT_TRUE(RayDistanceToModel(*sw->ButtonModel(), sw->ButtonWorld(),
                                       position + float3{0, 50, 0}, {0, -1, 0}, d))
            << "no button in Data/";
        buttonTop = 50 - d;
    }
    float Height() const { return sw->ButtonWorld()[3][1]; }
    float Rest() const { return sw->BaseWorld()[3][1]; }
    // Feet this far above the button's top (the ray starts 1 above the feet).
    void StandAbove(float gap, int updates = 1)
    {
        for (int i = 0; i < updates; ++i) {
            const float3 at = sw->ButtonWorld().Translation();
            sw->Update({at.x + 0.3f, Height() + buttonTop + gap, at.z - 0.2f});
        }
    }
    void Stand(int updates) { StandAbove(0, updates); }
    void StepOff(int updates)
    {
        for (int i = 0; i < updates; ++i)
            sw->Update(sw->ButtonWorld().Translation() + float3{9, 0, 0});
    }
    // Updates of standing until the state changes; 0 when it does not within 100.
    int UpdatesToToggle()
    {
        const bool before = sw->IsOn();
        for (int i = 1; i <= 100; ++i) {
            Stand(1);
            if (sw->IsOn() != before) return i;
        }
        return 0;
    }

    std::unique_ptr<C_Switch> sw;
    float buttonTop = 0;  // above the button's origin
};

}  // namespace

TEST_F(SwitchTest, StandingTogglesOnceOnTheSeventhOrEighthUpdate)
{
    // The height sinks in single precision, so where it first passes the bottom depends
    // on the rest height.
    for (float restY : {0.0f, 1.0f, 2.5f, -7.3f, 120.9f}) {
        SCOPED_TRACE(restY);
        Place({4, restY, -2}, false);
        const int toggle = UpdatesToToggle();
        EXPECT_TRUE(toggle == 7 || toggle == 8) << toggle;
        EXPECT_TRUE(sw->IsOn());
        EXPECT_FALSE(sw->Armed());
        EXPECT_EQ(Height(), static_cast<float>(static_cast<double>(restY) - 0.7));
        Stand(100 - toggle);
        EXPECT_TRUE(sw->IsOn()) << "toggled again while standing";
        EXPECT_EQ(Height(), static_cast<float>(static_cast<double>(restY) - 0.7));
    }
}

TEST_F(SwitchTest, StandingReachIsOnePointFourFromTheRayStart)
{
    struct {
        float gap;  // feet above the button's top
        bool sinks;
    } cases[] = {{0.0f, true}, {0.39f, true}, {0.41f, false}, {-0.5f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gap);
        Place({0, 3, 0}, false);
        StandAbove(c.gap);
        EXPECT_EQ(Height(), c.sinks ? 3 - 0.1f : 3.0f);
        EXPECT_NEAR(sw->PressDistance(), 1 + c.gap, 1e-5f);
    }
    // Beside the button the ray meets nothing.
    Place({0, 3, 0}, false);
    sw->Update({5, 3 + buttonTop, 0});
    EXPECT_EQ(Height(), 3.0f);
    EXPECT_EQ(sw->PressDistance(), -1.0f);
}

TEST_F(SwitchTest, SteppingOffBeforeTheBottomDoesNotToggle)
{
    Place({0, 0, 0}, true);
    Stand(6);
    EXPECT_NEAR(Height(), -0.6f, 1e-5f);
    StepOff(10);
    EXPECT_TRUE(sw->IsOn());
    EXPECT_TRUE(sw->Armed());
    EXPECT_EQ(Height(), 0.0f);
    EXPECT_TRUE(sw->IsOn());
}

TEST_F(SwitchTest, RearmsOnlyOnceFullyRisen)
{
    Place({2, 1, 2}, false);
    ASSERT_NE(UpdatesToToggle(), 0);
    // Off the button and back on before it is up: no second toggle however long.
    StepOff(6);
    EXPECT_FALSE(sw->Armed());
    EXPECT_LT(Height(), 1.0f);
    Stand(100);
    EXPECT_TRUE(sw->IsOn());
    // Risen above the rest height once: armed at rest, and the next press toggles back.
    int rising = 0;
    while (!sw->Armed() && rising < 20) {
        StepOff(1);
        ++rising;
    }
    EXPECT_TRUE(rising == 7 || rising == 8) << rising;
    EXPECT_EQ(Height(), 1.0f);
    const int toggle = UpdatesToToggle();
    EXPECT_TRUE(toggle == 7 || toggle == 8) << toggle;
    EXPECT_FALSE(sw->IsOn());
}

TEST_F(SwitchTest, TurningOnBootsAndEveryToggleClicks)
{
    Place({0, 0, 0}, true);
    if (!sw->BootSound() || !sw->ClickSound()) GTEST_SKIP() << "no sound in Data/";
    // A switch that starts on is silent.
    EXPECT_FALSE(Playing(sw->BootSound()));
    EXPECT_FALSE(Playing(sw->ClickSound()));

    UpdatesToToggle();
    ASSERT_FALSE(sw->IsOn());
    EXPECT_FALSE(Playing(sw->BootSound()));
    EXPECT_TRUE(Playing(sw->ClickSound()));
    sw->ClickSound()->Stop();

    StepOff(10);
    UpdatesToToggle();
    ASSERT_TRUE(sw->IsOn());
    EXPECT_TRUE(Playing(sw->BootSound()));
    EXPECT_TRUE(Playing(sw->ClickSound()));

    // Turning off cuts the boot sound short.
    StepOff(10);
    UpdatesToToggle();
    ASSERT_FALSE(sw->IsOn());
    EXPECT_FALSE(Playing(sw->BootSound()));
}
