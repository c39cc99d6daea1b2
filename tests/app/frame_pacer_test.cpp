/*
 * Checks how the frame pacer sleeps out a frame's budget, 1000 / 60 = 16 whole milliseconds, and
 * how it counts frames per second, without any real waiting. Time comes from a fake clock, so a
 * frame lasts exactly the work a test adds to it plus what the pacer sleeps. StartMeasuring and
 * StartFirstFrame come before the first EndFrame, and the recorded sleeps are then compared.
 */
#include <gtest/gtest.h>

#include "app/FwFramePacer.h"

using namespace fw;

namespace {

// A clock that advances only when told: by the frame's work, and by sleeping.
class FakeClock : public FwClock {
public:
    explicit FakeClock(uint32_t start) : now(start) {}
    uint32_t NowMs() override { return now; }
    void SleepMs(uint32_t ms) override
    {
        slept.push_back(ms);
        now += ms;
    }
    uint32_t now;
    std::vector<uint32_t> slept;
};

}  // namespace

TEST(FramePacer, SleepsOutTheRestOfTheSixteenMilliseconds)
{
    struct Case {
        uint32_t work;
        // An empty list means no sleep call at all, not a sleep of 0: work of 16 or more leaves
        // nothing to wait for.
        std::vector<uint32_t> slept;
    } cases[] = {{0, {16}}, {5, {11}}, {15, {1}}, {16, {}}, {40, {}}};
    for (const Case& c : cases) {
        FakeClock clock(1000);
        FwFramePacer pacer(clock, 60);
        pacer.StartMeasuring();
        pacer.StartFirstFrame();
        clock.now += c.work;
        pacer.EndFrame();
        EXPECT_EQ(clock.slept, c.slept) << "work " << c.work;
    }
}

TEST(FramePacer, BudgetSurvivesTheClockWrapping)
{
    FakeClock clock(0xFFFFFFF8u);  // wraps 8 ms into the frame
    FwFramePacer pacer(clock, 60);
    pacer.StartMeasuring();
    pacer.StartFirstFrame();
    // The clock now reads 2, yet unsigned subtraction still gives 2 - 0xFFFFFFF8 = 10 ms elapsed,
    // leaving 6.
    clock.now += 10;
    pacer.EndFrame();
    EXPECT_EQ(clock.slept, std::vector<uint32_t>{6});
}

TEST(FramePacer, FpsOfSixteenMillisecondFramesSettlesAtSixtyTwo)
{
    FakeClock clock(5000);
    FwFramePacer pacer(clock, 60);
    pacer.StartMeasuring();
    pacer.StartFirstFrame();
    std::vector<int> changes;
    int last = 0;
    for (int frame = 0; frame < 200; ++frame) {
        clock.now += 16;  // a frame that uses its whole budget
        pacer.EndFrame();
        // Records a rate only when it changes; starting from 0 keeps a reading of 0 before the
        // first result out of the list.
        if (pacer.Fps() != last) changes.push_back(last = pacer.Fps());
    }
    // The first window also counts the very first frame.
    EXPECT_EQ(changes, (std::vector<int>{64, 62}));
    EXPECT_TRUE(clock.slept.empty());
}

TEST(FramePacer, NoPacingNeverSleeps)
{
    FakeClock clock(0);
    FwFramePacer pacer(clock, 60);
    pacer.StartMeasuring();
    pacer.StartFirstFrame();
    // No work was done, so a paced frame would have slept the full 16 ms.
    pacer.EndFrame(false);
    EXPECT_TRUE(clock.slept.empty());
}
