// The world's scale follows what pictures cost: down while they come late, up when the work
// would fit with room to spare, and never back and forth between two steps.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "app/FwRenderScale.h"

using fw::FwRenderScale;

namespace {

struct Change {
    double atMs;
    float scale;
};

// A paced desktop: each picture's work costs cost(scale) ms, and the picture comes after
// that or after the 16 ms frame, whichever is later.
std::vector<Change> Play(const std::function<double(float)>& cost, double seconds,
                         FwRenderScale& scale)
{
    std::vector<Change> changes;
    for (double now = 0; now < seconds * 1000;) {
        const float before = scale.Scale();
        const double busy = cost(before);
        const double picture = std::max(busy, FwRenderScale::kBudgetMs);
        now += picture;
        scale.OnPicture(picture, busy, now);
        if (scale.Scale() != before) changes.push_back({now, scale.Scale()});
    }
    return changes;
}

std::vector<float> Scales(const std::vector<Change>& changes)
{
    std::vector<float> scales;
    for (const Change& c : changes) scales.push_back(c.scale);
    return scales;
}

// Work that grows with the world's pixels, on top of a part that does not.
std::function<double(float)> Machine(double fixedMs, double pixelsMsAtFull)
{
    return [=](float s) { return fixedMs + pixelsMsAtFull * s * s; };
}

}  // namespace

TEST(RenderScale, StepsFollowTheCostOfPictures)
{
    struct Case {
        const char* machine;
        std::function<double(float)> cost;
        std::vector<float> steps;  // every change over 20 s, in order
    } cases[] = {
        {"keeps up at full size", Machine(2, 10), {}},
        {"a little slow: one step", Machine(2, 17), {0.85f}},
        {"twice too slow", Machine(2, 30), {0.85f, 0.7f}},
        // Below half the rig's mast vanishes: there the loop draws fewer pictures instead.
        {"hopeless: down to half and no further", Machine(20, 40), {0.85f, 0.7f, 0.6f, 0.5f}},
    };
    for (const Case& c : cases) {
        FwRenderScale scale;
        EXPECT_EQ(Scales(Play(c.cost, 20, scale)), c.steps) << c.machine;
    }
}

TEST(RenderScale, OneSlowPictureIsNotATrend)
{
    FwRenderScale scale;
    double now = 0;
    for (int i = 0; i < 200; ++i) {
        const double picture = i == 50 ? 400 : 16;  // a stage loading
        now += picture;
        scale.OnPicture(picture, picture == 16 ? 12 : picture, now);
    }
    EXPECT_EQ(scale.Scale(), 1.0f);
}

TEST(RenderScale, ComesBackUpWhenTheWorkLightens)
{
    FwRenderScale scale;
    // A heavy scene takes it down; a light one lets it climb back to full size, a step at a
    // time, each only once the step it left has waited out its hold.
    const auto heavy = Play(Machine(2, 30), 5, scale);
    ASSERT_FALSE(heavy.empty());
    const float lowest = scale.Scale();
    EXPECT_LT(lowest, 0.85f);
    const auto light = Play(Machine(1, 4), 20, scale);
    EXPECT_EQ(scale.Scale(), 1.0f);
    for (size_t i = 1; i < light.size(); ++i) EXPECT_GT(light[i].scale, light[i - 1].scale);
}

TEST(RenderScale, ANearMissWaitsLongerEachTime)
{
    // Full size costs 17.5 ms: too slow. At 0.85 the work is 7.5 ms, which looks as if full
    // size would fit, so it tries, and falls back. Each try waits twice as long as the last.
    FwRenderScale scale;
    const auto cost = [](float s) { return s >= 1.0f ? 17.5 : 7.5; };
    const std::vector<Change> changes = Play(cost, 120, scale);
    ASSERT_GE(changes.size(), 4u);
    EXPECT_LE(changes.size(), 12u);
    std::vector<double> waits;
    for (size_t i = 1; i < changes.size(); ++i)
        if (changes[i].scale == 1.0f) waits.push_back(changes[i].atMs - changes[i - 1].atMs);
    for (size_t i = 1; i < waits.size(); ++i) EXPECT_GT(waits[i], waits[i - 1] * 1.5);
}

TEST(RenderScale, AFixedScaleNeverMoves)
{
    FwRenderScale scale(0.5f);
    EXPECT_FALSE(scale.Auto());
    EXPECT_TRUE(Play(Machine(20, 60), 10, scale).empty());
    EXPECT_EQ(scale.Scale(), 0.5f);
}
