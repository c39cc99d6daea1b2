// The browser's frame loop keeps the game at its designed speed on any display.

#include <gtest/gtest.h>

#include "platform/FwFrameLoop.h"

namespace {

// Game frames played over `seconds` of animation frames `intervalMs` apart.
int FramesOver(double intervalMs, double seconds)
{
    double owed = 0;
    int frames = 0;
    for (double t = 0; t < seconds * 1000; t += intervalMs)
        frames += fw::FwFramesDue(intervalMs, owed);
    return frames;
}

TEST(FrameLoop, OneGameFramePer16MsAtAnyRefreshRate)
{
    struct Case {
        const char* display;
        double intervalMs;
    } cases[] = {{"30 Hz", 1000.0 / 30},
                 {"60 Hz", 1000.0 / 60},
                 {"75 Hz", 1000.0 / 75},
                 {"120 Hz", 1000.0 / 120},
                 {"144 Hz", 1000.0 / 144}};
    for (const Case& c : cases) EXPECT_NEAR(FramesOver(c.intervalMs, 10), 625, 1) << c.display;
}

TEST(FrameLoop, FastDisplaysShowSomeFramesTwiceAndNeverPlayTwoAtOnce)
{
    double owed = 0;
    int most = 0, none = 0;
    for (int i = 0; i < 1440; ++i) {
        const int frames = fw::FwFramesDue(1000.0 / 144, owed);
        most = std::max(most, frames);
        none += frames == 0;
    }
    EXPECT_EQ(most, 1);
    EXPECT_GT(none, 0);
}

TEST(FrameLoop, AStallIsNotRacedThrough)
{
    double owed = 0;
    EXPECT_EQ(fw::FwFramesDue(5000, owed), fw::kFwMostFramesPerCallback);
    EXPECT_EQ(owed, 0);
    EXPECT_EQ(fw::FwFramesDue(16, owed), 1);
    // A clock that stepped back owes nothing.
    EXPECT_EQ(fw::FwFramesDue(-30, owed), 0);
}

}  // namespace
