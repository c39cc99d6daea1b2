// A player's progress: the best times, the kept runs, and what damage to their files costs.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "game/progress/C_StageRun.h"
#include "game/progress/FwProgress.h"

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

// Each stage's identity in these tests; "v1" is the version of the stages played now.
std::string Ids(int level) { return level == 0 ? "v1game" : "v1s" + std::to_string(level); }

std::string Key(int level) { return "stage_" + std::to_string(level) + "." + Ids(level); }

FwBestRun KeptRun(int frames, int poses)
{
    FwBestRun run;
    run.frames = frames;
    run.stage = "v1s1";
    run.rules = fw::kRulesVersion;
    run.looks = {{0, 1, false}, {4, 2.5f, true}};
    run.start = {1.5f, -2, 0.1f};
    run.input = {{0, 0, 0, 0}, {3, fw::ActionBit(fw::FwAction::Forward), 4, -1}};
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
    EXPECT_EQ(back.stage, "v1s1");
    EXPECT_EQ(back.rules, fw::kRulesVersion);
    EXPECT_EQ(back.looks, run.looks);
    EXPECT_EQ(back.LookAt(3), run.looks[0]);
    EXPECT_EQ(back.LookAt(9), run.looks[1]);
    EXPECT_EQ(back.start, run.start);
    ASSERT_EQ(back.input.size(), 2u);
    EXPECT_EQ(back.input, run.input);
    EXPECT_EQ(back.poses, run.poses);
}

// A run kept before the game had actions kept the designed keys: they play as the actions
// those keys have always meant, whatever the player's bindings are now; the testing key and
// the menus' keys are no part of a run.
TEST(Progress, ARunOfTheFirstRulesReadsItsKeysAsTheirActions)
{
    FwBestRun run = KeptRun(5, 6);
    std::string text = fw::FwBestRunText(run);
    const std::string rules = "rules " + std::to_string(fw::kRulesVersion);
    text.replace(text.find(rules), rules.size(), "rules 1");
    text.replace(text.find("input 0 none"), 12, "input 0 Space LShift K Escape");
    text.replace(text.find("input 3 forward"), 15, "input 3 W A");
    FwBestRun back;
    std::string why;
    ASSERT_TRUE(fw::FwParseBestRun(text, back, why)) << why;
    EXPECT_EQ(back.rules, 1);
    using fw::ActionBit;
    using fw::FwAction;
    const std::vector<fw::FwActionEvent> expected = {
        {0, ActionBit(FwAction::Jump) | ActionBit(FwAction::Look), 0, 0},
        {3, ActionBit(FwAction::Forward) | ActionBit(FwAction::Left), 4, -1}};
    EXPECT_EQ(back.input, expected);
    text.replace(text.find("input 3 W A"), 11, "input 3 forward");
    EXPECT_FALSE(fw::FwParseBestRun(text, back, why));
    EXPECT_NE(why.find("line 9: unknown key 'forward'"), std::string::npos) << why;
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
        {"a bad input line", good + "input 2 Jump\n", "holds only forward"},
        {"a key where an action goes", good + "input 2 W\n", "holds only forward"},
        {"an action a run never keeps", good + "input 2 skip\n", "holds only forward"},
        // The file's own line, whatever follows it; no control byte is quoted back.
        {"a bad input line among good ones",
         [&] {
             std::string text = good;
             text.insert(text.find("input"), "input 1 Jump\n");
             return text;
         }(),
         "line 8: an input line holds only"},
        {"control bytes", good + "\x1b[2J\n", "unknown line '?[2J'"},
        {"input after the last pose", good + "input 40 forward\n", "poses for 5 frames"},
        {"input out of order", good + "input 1 back\n", "is not after frame 3"},
        {"a stage that is no identity", good + "stage ../../x\n", "stage needs"},
        {"a look out of order", good + "look 2 1 plain\n", "a look needs"},
        {"a look out of range", good + "look 9 40 plain\n", "a look needs"},
        {"a time past an hour", "frames 225001\n" + good, "frames needs"},
        {"far too large", std::string(fw::kMostRunBytes + 1, '#'), "larger than"},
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
    std::ofstream(dir + "/progress.ini") << "# comment\n"
                                         << Key(1) << " = 400\n"
                                         << Key(2) << " = fast\n"
                                         << Key(3) << " = -5\n"
                                         << Key(4) << " = 99999999999\ngarbage line\n"
                                         << Key(5) << " = 300\n"
                                         << "from_a_newer_game = 1\n"
                                         << Key(6) << " = 12";
    FwPlayerProgress progress;
    testing::internal::CaptureStderr();
    progress.Open(dir, Ids);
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
    EXPECT_NE(text.str().find(Key(1) + " = 350"), std::string::npos);
}

// Numbers too big to keep are refused, never wrapped: a time past an int's range is not a
// short time, a stage number past it is not stage 1.
TEST(Progress, NumbersThatDoNotFitAreRefusedNotWrapped)
{
    const std::string dir = Folder("wrapped");
    std::ofstream(dir + "/progress.ini")
        << Key(1) << " = 4294967731\nstage_4294967297.v1s1 = 500\n"
        << Key(2) << " = 300\nstage_+3.v1s3 = 200\n"
        << Key(4) << " = +250\nwhole_game.v1game = 99999999999999\n"
        << "stage_02.v1s2 = 100\n";
    FwPlayerProgress progress;
    testing::internal::CaptureStderr();
    progress.Open(dir, Ids);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(progress.Cleared(1));
    EXPECT_EQ(progress.Best(2), 300);
    EXPECT_FALSE(progress.Cleared(3));
    EXPECT_FALSE(progress.Cleared(4));
    EXPECT_EQ(progress.GameBest(), -1);
    EXPECT_NE(err.find("progress.ini:1: stage_1"), std::string::npos) << err;
    EXPECT_NE(err.find("progress.ini:6: whole_game"), std::string::npos) << err;
    // stage_02 would be a second entry of stage 2: it names no stage.
    EXPECT_NE(err.find("progress.ini:7: stage_02.v1s2 names no stage"), std::string::npos) << err;

    // Nothing is written that would not be read back: a clear longer than a time can be.
    FwBestRun longest = KeptRun(fw::kMostRunFrames + 1, 1);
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
        std::ofstream(dir + "/progress.ini") << Key(1) << " = 400\n";
        FwPlayerProgress progress;
        progress.Open(dir, Ids);
        std::filesystem::remove(dir + "/progress.ini");
        if (std::string(blocked) == "runs") {
            std::ofstream(dir + "/progress.ini") << Key(1) << " = 400\n";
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
        again.Open(dir, Ids);
        EXPECT_EQ(again.Best(1), 300);
        EXPECT_FALSE(again.Cleared(2));
    }
}

// On a full disk (here: files that cannot grow past a few bytes) neither the run nor the best
// is written, the clear is not a new best, and the old files stay whole.
TEST(Progress, AFullDiskKeepsTheOldBestWhole)
{
    const std::string dir = Folder("full");
    FwPlayerProgress progress;
    progress.Open(dir, Ids);
    ASSERT_TRUE(progress.Clear(1, KeptRun(400, 400)));
    const std::string before = fw::FwBestRunText(KeptRun(400, 400));
    const pid_t child = fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{64, 64};
        setrlimit(RLIMIT_FSIZE, &limit);
        const bool kept = progress.Clear(1, KeptRun(300, 300));
        _exit(!kept && progress.SaveFailed() && progress.Best(1) == 400 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    FwPlayerProgress again;
    again.Open(dir, Ids);
    EXPECT_EQ(again.Best(1), 400);
    FwBestRun run;
    ASSERT_TRUE(again.LoadRun(1, run));
    EXPECT_EQ(run.poses.size(), 400u);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir + "/runs"), fs::directory_iterator()), 1);
}

// A clear is kept with its run only when it beats the best; the run loads back only while it
// is the best's own.
TEST(Progress, ABestIsKeptWithItsRun)
{
    const std::string dir = Folder("best");
    FwPlayerProgress progress;
    progress.Open(dir, Ids);
    EXPECT_FALSE(progress.Any());
    EXPECT_TRUE(progress.Clear(3, KeptRun(500, 520)));
    EXPECT_FALSE(progress.Clear(3, KeptRun(500, 510))) << "a tie is not a new best";
    EXPECT_FALSE(progress.Clear(3, KeptRun(600, 610)));
    EXPECT_EQ(progress.Best(3), 500);
    FwBestRun back;
    ASSERT_TRUE(progress.LoadRun(3, back));
    EXPECT_EQ(back.poses.size(), 520u);

    FwPlayerProgress again;
    again.Open(dir, Ids);
    EXPECT_EQ(again.Best(3), 500);
    EXPECT_EQ(again.FirstNotCleared(), 1);
    // A better run kept but not yet named by the best (a crash between the two writes)
    // leaves the best with its own run; once the best names it, the old run is gone.
    const std::string oldRun = again.RunPath(3);
    std::ofstream(dir + "/runs/stage3-v1s3-480.txt") << fw::FwBestRunText(KeptRun(480, 490));
    ASSERT_TRUE(again.LoadRun(3, back));
    EXPECT_EQ(back.poses.size(), 520u);
    EXPECT_TRUE(again.Clear(3, KeptRun(470, 480)));
    EXPECT_FALSE(fs::exists(oldRun));
    ASSERT_TRUE(again.LoadRun(3, back));
    EXPECT_EQ(back.frames, 470);
    EXPECT_EQ(back.stage, "v1s3") << "a run is kept with the identity of its stage";
    // A run file that does not say what the best says is not shown, nor is one far too large
    // to be a run (a sparse gigabyte: refused before it is read).
    std::ofstream(again.RunPath(3)) << fw::FwBestRunText(KeptRun(480, 490));
    EXPECT_FALSE(again.LoadRun(3, back));
    fs::resize_file(again.RunPath(3), 1ull << 30);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(again.LoadRun(3, back));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("larger than"), std::string::npos);

    // Without a folder nothing is kept, not even for the rest of the run.
    FwPlayerProgress none;
    none.Open("", Ids);
    EXPECT_FALSE(none.Clear(1, KeptRun(10, 10)));
    EXPECT_FALSE(none.Any());
}

// A best made on another version of a stage (or kept before stages had identities) still
// counts as cleared and is shown, but is neither raced nor beaten: this version keeps its own.
TEST(Progress, ABestOfAnotherVersionIsKeptApartFromThisOnes)
{
    const std::string dir = Folder("versions");
    FwPlayerProgress earlier;
    earlier.Open(dir, [](int level) { return "v0s" + std::to_string(level); });
    ASSERT_TRUE(earlier.Clear(1, KeptRun(400, 400)));
    std::ofstream(dir + "/progress.ini", std::ios::app) << "stage_2 = 300\n";

    FwPlayerProgress now;
    now.Open(dir, Ids);
    FwBestRun run;
    for (int level : {1, 2}) {
        EXPECT_TRUE(now.Cleared(level)) << level;
        EXPECT_EQ(now.Best(level), -1) << level;
        EXPECT_FALSE(now.LoadRun(level, run)) << level;
    }
    EXPECT_EQ(now.EarlierBest(1), 400);
    EXPECT_EQ(now.EarlierBest(2), 300);
    EXPECT_EQ(now.FirstNotCleared(), 3);
    EXPECT_TRUE(now.Clear(1, KeptRun(500, 500))) << "slower, but the first on this version";
    EXPECT_EQ(now.Best(1), 500);
    EXPECT_EQ(now.EarlierBest(1), -1);

    FwPlayerProgress back;
    back.Open(dir, [](int level) { return "v0s" + std::to_string(level); });
    EXPECT_EQ(back.Best(1), 400) << "the other version's best and run stay as they were";
    EXPECT_TRUE(back.LoadRun(1, run));
}

// Two games on one profile: each clear is merged into the file as it is now, so neither
// loses the other's, and a time beaten meanwhile by the other game is not a new best.
TEST(Progress, GamesRunningAtOnceKeepEachOthersClears)
{
    const std::string dir = Folder("two-games");
    FwPlayerProgress a, b;
    a.Open(dir, Ids);
    b.Open(dir, Ids);
    ASSERT_TRUE(a.Clear(1, KeptRun(400, 400)));
    ASSERT_TRUE(b.Clear(2, KeptRun(300, 300)));
    EXPECT_FALSE(b.Clear(1, KeptRun(450, 450))) << "a's 400 stands";
    EXPECT_EQ(b.Best(1), 400);
    ASSERT_TRUE(a.ClearGame(900));
    EXPECT_FALSE(b.ClearGame(950));

    FwPlayerProgress next;
    next.Open(dir, Ids);
    EXPECT_EQ(next.Best(1), 400);
    EXPECT_EQ(next.Best(2), 300);
    EXPECT_EQ(next.GameBest(), 900);
    FwBestRun run;
    ASSERT_TRUE(next.LoadRun(1, run));
    EXPECT_EQ(run.frames, 400);
}

}  // namespace
