// The frame loops keep the game at its designed speed: the browser's on any display, the
// desktop's on any machine, drawing fewer pictures rather than playing slower.

#include <gtest/gtest.h>

#include <vector>

#include "platform/FwClock.h"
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

// Time passes only when the loop sleeps or a frame works.
class FakeClock : public fw::FwClock {
public:
    uint32_t NowMs() override { return now; }
    void SleepMs(uint32_t ms) override { now += ms; }
    uint32_t now = 1000;
};

struct DesktopRun {
    int played = 0, drawn = 0;
    std::vector<bool> draws;
};

// The desktop loop for `seconds`, each drawn frame costing drawMs and each played one playMs,
// plus one stall of stallMs at frame 100 when given.
DesktopRun RunDesktop(double seconds, uint32_t drawMs, uint32_t playMs, uint32_t stallMs = 0,
                      bool paced = true)
{
    FakeClock clock;
    DesktopRun run;
    const uint32_t end = clock.now + static_cast<uint32_t>(seconds * 1000);
    fw::FwFrameLoop loop;
    loop.paced = paced;
    loop.step = [&](bool draw) {
        if (clock.now >= end) return false;
        clock.now += draw ? drawMs : playMs;
        if (run.played == 100) clock.now += stallMs;
        ++run.played;
        run.drawn += draw;
        run.draws.push_back(draw);
        return true;
    };
    loop.pace = [](bool) {};
    loop.finish = [] {};
    fw::FwRunCatchUpLoop(loop, clock);
    return run;
}

TEST(FrameLoop, TheDesktopKeepsTheGamesTimeAndDrawsWhatItCan)
{
    struct Case {
        const char* machine;
        uint32_t drawMs, playMs;
        int drawnAtLeast, drawnAtMost;
    } cases[] = {
        {"keeps up: every frame drawn", 5, 5, 625, 625},
        {"just keeps up", 16, 16, 625, 625},
        {"draws in 20 ms", 20, 1, 470, 500},
        {"draws in 40 ms", 40, 1, 235, 250},
    };
    for (const Case& c : cases) {
        const DesktopRun run = RunDesktop(10, c.drawMs, c.playMs);
        EXPECT_NEAR(run.played, 625, 2) << c.machine;
        EXPECT_GE(run.drawn, c.drawnAtLeast) << c.machine;
        EXPECT_LE(run.drawn, c.drawnAtMost) << c.machine;
    }
    // Unpaced, every frame is played and drawn at once, however fast.
    const DesktopRun unpaced = RunDesktop(1, 1, 1, 0, false);
    EXPECT_EQ(unpaced.played, 1000);
    EXPECT_EQ(unpaced.drawn, 1000);
}

TEST(FrameLoop, TheDesktopPlaysAtMostEightOwedFramesAfterAStall)
{
    const DesktopRun run = RunDesktop(5, 5, 5, 2000);
    // The stall's frames are dropped but for the most one turn may play; the turn's last
    // frame is the one drawn.
    EXPECT_NEAR(run.played, 3000 / 16 + fw::kFwMostFramesPerCallback, 3);
    int longest = 0, undrawn = 0;
    for (bool draw : run.draws) {
        undrawn = draw ? 0 : undrawn + 1;
        longest = std::max(longest, undrawn);
    }
    EXPECT_EQ(longest, fw::kFwMostFramesPerCallback - 1);
}

}  // namespace
