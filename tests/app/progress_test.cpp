// A player's progress: the best times, the kept runs, and what damage to their files costs.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/FwProgress.h"
#include "game/progress/C_StageRun.h"

namespace {

using fw::FwBestRun;
using fw::FwPlayerProgress;

namespace fs = std::filesystem;

std::string Folder(const std::string& name)
{
    const std::string dir = testing::TempDir() + "progress-" + name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

FwBestRun KeptRun(int frames, int poses)
{
    FwBestRun run;
    run.frames = frames;
    run.start = {1.5f, -2, 0.1f};
    run.input = {{0, {}}, {3, {fw::KeyBit(fw::kKeyW), 4, -1}}};
    for (int i = 0; i < poses; ++i)
        run.poses.push_back({float(i), 0.25f, -3e-7f, 90, 0, 0.5f, 0, 1, 1});
    return run;
}

// Seconds with two decimals, from frames of 16 ms, never rounded up past what was played.
TEST(Progress, TimesReadAsSecondsOfSixteenMillisecondFrames)
{
    const struct {
        int frames;
        const char* shown;
    } cases[] = {{0, "0.00"},  {1, "0.01"},   {62, "0.99"},
                 {63, "1.00"}, {435, "6.96"}, {6250, "100.00"}};
    for (const auto& c : cases) EXPECT_EQ(fw::C_StageRun::Format(c.frames), c.shown) << c.frames;
}

TEST(Progress, ARunReadsBackAsItWasWritten)
{
    const FwBestRun run = KeptRun(5, 6);
    FwBestRun back;
    std::string why;
    ASSERT_TRUE(fw::FwParseBestRun(fw::FwBestRunText(run), back, why)) << why;
    EXPECT_EQ(back.frames, 5);
    EXPECT_EQ(back.start, run.start);
    ASSERT_EQ(back.input.size(), 2u);
    EXPECT_EQ(back.input[1].state, run.input[1].state);
    EXPECT_EQ(back.poses, run.poses);
}

// A run file is whole or it is not shown: each kind of damage is refused with its line.
TEST(Progress, ADamagedRunIsRefusedWithItsLine)
{
    const std::string good = fw::FwBestRunText(KeptRun(5, 5));
    std::string onePose;
    std::istringstream lines(good);
    for (std::string line; std::getline(lines, line);)
        onePose += (line.rfind("pose ", 0) == 0 ? line.substr(0, line.find(' ', 5)) : line) + "\n";
    const auto without = [&](const std::string& what) {
        std::string text = good;
        text.erase(text.find(what), what.size());
        return text;
    };
    const struct {
        const char* what;
        std::string text;
        const char* why;
    } cases[] = {
        {"cut short: a pose missing", good.substr(0, good.rfind("pose")), "has 4 poses for 5"},
        {"no frames line", without("frames 5\n"), "frames or start line is missing"},
        {"a bad count", "frames -3\n" + good, "line 1: frames needs"},
        {"garbage", good + "w#@!\n", "unknown line"},
        {"a pose of another size", good + "pose 1 2\n", "a pose needs 9 numbers"},
        {"not a number", good + "pose 1 nan 2\n", "a pose needs 9 numbers"},
        // Poses that agree with each other but not with the rig: the trace would read past.
        {"poses of one number", onePose, "a pose needs 9 numbers"},
        {"a bad input line", good + "input 2 Jump\n", "unknown key 'Jump'"},
        {"input after the last pose", good + "input 40 W\n", "poses for 5 frames"},
    };
    for (const auto& c : cases) {
        FwBestRun run;
        std::string why;
        EXPECT_FALSE(fw::FwParseBestRun(c.text, run, why)) << c.what;
        EXPECT_NE(why.find(c.why), std::string::npos) << c.what << ": " << why;
    }
}

// Damage to progress.ini costs the damaged stages only; the rest keep their times.
TEST(Progress, DamagedTimesCostOnlyTheirStage)
{
    const std::string dir = Folder("damaged");
    std::ofstream(dir + "/progress.ini")
        << "# comment\nstage_1 = 400\nstage_2 = fast\nstage_3 = -5\nstage_4 = 99999999999\n"
           "garbage line\nstage_5 = 300\nfrom_a_newer_game = 1\nstage_6 = 12";
    FwPlayerProgress progress;
    testing::internal::CaptureStderr();
    progress.Open(dir);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(progress.Best(1), 400);
    EXPECT_EQ(progress.Best(5), 300);
    EXPECT_EQ(progress.Best(6), 12) << "a last line without its line break";
    for (int level : {2, 3, 4}) EXPECT_FALSE(progress.Cleared(level)) << level;
    EXPECT_EQ(progress.FirstNotCleared(), 2);
    for (const char* line : {"progress.ini:3: stage_2", "progress.ini:4: stage_3",
                             "progress.ini:5: stage_4", "progress.ini:6:"})
        EXPECT_NE(err.find(line), std::string::npos) << line << " in " << err;
    // What it could not read stays out, what it does not know stays in.
    FwBestRun run = KeptRun(350, 360);
    EXPECT_TRUE(progress.Clear(1, run));
    std::ifstream in(dir + "/progress.ini");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("from_a_newer_game = 1"), std::string::npos);
    EXPECT_NE(text.str().find("stage_1 = 350"), std::string::npos);
}

// Numbers too big to keep are refused, never wrapped: a time past an int's range is not a
// short time, a stage number past it is not stage 1.
TEST(Progress, NumbersThatDoNotFitAreRefusedNotWrapped)
{
    const std::string dir = Folder("wrapped");
    std::ofstream(dir + "/progress.ini")
        << "stage_1 = 4294967731\nstage_4294967297 = 500\nstage_2 = 300\nstage_+3 = 200\n"
           "stage_4 = +250\nwhole_game = 99999999999999\n";
    FwPlayerProgress progress;
    testing::internal::CaptureStderr();
    progress.Open(dir);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(progress.Cleared(1));
    EXPECT_EQ(progress.Best(2), 300);
    EXPECT_FALSE(progress.Cleared(3));
    EXPECT_FALSE(progress.Cleared(4));
    EXPECT_EQ(progress.GameBest(), -1);
    EXPECT_NE(err.find("progress.ini:1: stage_1"), std::string::npos) << err;
    EXPECT_NE(err.find("progress.ini:6: whole_game"), std::string::npos) << err;

    // Nothing is written that would not be read back: a clear longer than a time can be.
    FwBestRun longest = KeptRun(1000001, 1);
    EXPECT_FALSE(progress.Clear(1, longest));
    EXPECT_FALSE(progress.Cleared(1));
}

// A better time that cannot be written is not announced and not remembered: the run's folder
// taken by a file, or the progress file by a folder, and the next start reads what this saw.
TEST(Progress, ATimeThatCannotBeWrittenIsNotABest)
{
    for (const char* blocked : {"runs", "progress.ini"}) {
        SCOPED_TRACE(blocked);
        const std::string dir = Folder(std::string("blocked-") + blocked);
        std::ofstream(dir + "/progress.ini") << "stage_1 = 400\n";
        FwPlayerProgress progress;
        progress.Open(dir);
        std::filesystem::remove(dir + "/progress.ini");
        if (std::string(blocked) == "runs") {
            std::ofstream(dir + "/progress.ini") << "stage_1 = 400\n";
            std::ofstream(dir + "/runs") << "a file where the runs go\n";
        } else {
            std::filesystem::create_directories(dir + "/progress.ini/taken");
        }
        testing::internal::CaptureStderr();
        EXPECT_FALSE(progress.Clear(1, KeptRun(300, 300)));
        EXPECT_FALSE(progress.Clear(2, KeptRun(300, 300)));
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(progress.SaveFailed());
        EXPECT_EQ(progress.Best(1), 400);
        EXPECT_FALSE(progress.Cleared(2));
        EXPECT_NE(err.find("cannot write"), std::string::npos) << err;
        // A better time that could be written clears the failure.
        std::filesystem::remove_all(dir + "/runs");
        std::filesystem::remove_all(dir + "/progress.ini");
        EXPECT_TRUE(progress.Clear(1, KeptRun(300, 300)));
        EXPECT_FALSE(progress.SaveFailed());
        FwPlayerProgress again;
        again.Open(dir);
        EXPECT_EQ(again.Best(1), 300);
        EXPECT_FALSE(again.Cleared(2));
    }
}

// A clear is kept with its run only when it beats the best; the run loads back only while it
// is the best's own.
TEST(Progress, ABestIsKeptWithItsRun)
{
    const std::string dir = Folder("best");
    FwPlayerProgress progress;
    progress.Open(dir);
    EXPECT_FALSE(progress.Any());
    EXPECT_TRUE(progress.Clear(3, KeptRun(500, 520)));
    EXPECT_FALSE(progress.Clear(3, KeptRun(500, 510))) << "a tie is not a new best";
    EXPECT_FALSE(progress.Clear(3, KeptRun(600, 610)));
    EXPECT_EQ(progress.Best(3), 500);
    FwBestRun back;
    ASSERT_TRUE(progress.LoadRun(3, back));
    EXPECT_EQ(back.poses.size(), 520u);

    FwPlayerProgress again;
    again.Open(dir);
    EXPECT_EQ(again.Best(3), 500);
    EXPECT_EQ(again.FirstNotCleared(), 1);
    // A run left from another best (a crash between the two writes) is not shown.
    std::ofstream(again.RunPath(3)) << fw::FwBestRunText(KeptRun(480, 490));
    EXPECT_FALSE(again.LoadRun(3, back));

    // Without a folder nothing is kept, not even for the rest of the run.
    FwPlayerProgress none;
    none.Open("");
    EXPECT_FALSE(none.Clear(1, KeptRun(10, 10)));
    EXPECT_FALSE(none.Any());
}

}  // namespace
