// Times, best runs and the ghost, end to end: the game binary plays with a player's folder of
// the test's own (--profile), and the traces of playing, watching and racing are compared.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "SceneRun.h"
#include "tests/game/GameData.h"

namespace {

using fw::test::BuildTestData;
using fw::test::Json;
using fw::test::RunScript;
using fw::test::Trace;

std::string Profile(const std::string& name)
{
    const std::string dir = fw::test::TestTemp() + "profile-" + name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

size_t FirstGameFrame(const Trace& t) { return t.Find("scene", "game"); }

// The stage-1 replay's events from the stage's first frame (52) on, moved to start at `at`.
std::string Stage1From(size_t at)
{
    std::ifstream in(std::string(BREEZE_SOURCE_DIR) + "/tests/replays/stage1.txt");
    std::string out;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        long long frame = 0;
        words >> frame;
        std::string rest;
        std::getline(words, rest);
        if (frame >= 52)
            out += std::to_string(frame - 52 + static_cast<long long>(at)) + rest + "\n";
    }
    return out;
}

// Stage 1 of the game played from the title, kept as the best, then watched from the stage
// select: frame for frame the same game; then raced: the ghost stands where the kept run
// stood, frame for frame, while the player starts 40 frames late.
TEST(BestRun, AKeptRunWatchedAndRacedIsTheRunThatWasPlayed)
{
    const std::string data = fw::test::GameDataRoot() + "/Data";
    const std::string profile = Profile("stage1");
    const std::string args = "--renderer null --profile " + profile;
    const Trace played = RunScript(
        data, ReadText(std::string(BREEZE_SOURCE_DIR) + "/tests/replays/stage1.txt"), 600, args);
    ASSERT_EQ(played.Size(), 600u);
    const size_t start = FirstGameFrame(played), goal = played.Find("goal", true);
    ASSERT_LT(goal, played.Size());
    // The time runs from the rig's first controllable frame to the goal's: 16 ms each.
    EXPECT_EQ(played[start]["time"], 1);
    EXPECT_EQ(played[goal]["time"], goal - start + 1);
    EXPECT_EQ(played[goal + 50]["time"], goal - start + 1) << "the time stops at the goal";
    EXPECT_EQ(played[goal - 1]["best"], nullptr) << "a stage never cleared has no best";
    EXPECT_EQ(played[goal]["best"], played[goal]["time"]) << "the first clear is the best";
    const std::string kept = ReadText(profile + "/progress.ini");
    const size_t line = kept.find("\nstage_1.");
    ASSERT_NE(line, std::string::npos) << kept;
    EXPECT_EQ(kept.substr(kept.find(" = ", line) + 3, kept.find('\n', line + 1) - kept.find(" = ", line) - 3),
              std::to_string(goal - start + 1));

    // Space: the menus; Stage select; stage 1; Watch best run. Escape at 690 leaves it.
    const Trace watched = RunScript(data,
                                    "0 none\n10 Space\n11 none\n20 Down\n21 none\n30 Space\n"
                                    "31 none\n32 Up\n33 none\n40 Space\n41 none\n50 Down\n51 none\n"
                                    "60 Space\n61 none\n690 Escape\n691 none\n",
                                    700, args);
    ASSERT_EQ(watched.Size(), 700u);
    EXPECT_EQ(watched[50]["menu"], (Json{{"name", "stage"}, {"item", "Watch best run"}}));
    const size_t from = FirstGameFrame(watched);
    for (size_t k = 0; k <= goal - start + 100; ++k) {
        Json a = played[start + k], b = watched[from + k];
        for (const char* key : {"frame", "best"}) a.erase(key), b.erase(key);
        ASSERT_EQ(a, b) << "stage frame " << k << ": " << played.At(start + k);
    }
    EXPECT_EQ(watched[690]["scene"], "game");
    EXPECT_EQ(watched[691]["scene"], "title");
    EXPECT_EQ(watched[691]["menu"]["name"], "stages") << "Escape goes back to the stage select";

    // New game from the menu, and the same play 40 frames late.
    const size_t late = 40;
    const Trace raced = RunScript(data,
                                  "0 none\n10 Space\n11 none\n20 Down\n21 none\n22 Down\n23 none\n"
                                  "30 Space\n31 none\n" +
                                      Stage1From(81 + late),
                                  420, args);
    ASSERT_EQ(raced.Size(), 420u);
    const size_t race = FirstGameFrame(raced);
    ASSERT_EQ(race, 81u);
    EXPECT_EQ(raced[race]["best"], goal - start + 1);
    for (size_t k = 0; race + k < raced.Size(); ++k)
        ASSERT_EQ(raced[race + k]["ghost"], played[start + k]["pos"]) << "stage frame " << k;
    EXPECT_NE(raced[race + 100]["ghost"], raced[race + 100]["pos"]) << "the player is behind";
}

// A stage begun in the middle of a game starts from what the stage before left (the rig's
// motion, the camera, the game's random numbers): its kept run keeps that, and watched from
// the stage select it plays the same again. Only the wind streaks flying at the start are not
// kept (they are only seen), so their count is left out.
TEST(BestRun, ARunBegunInTheMiddleOfAGameWatchesTheSame)
{
    const std::string data = fw::test::GameDataRoot() + "/Data";
    const std::string args = "--renderer null --profile " + Profile("stage2");
    const Trace played = RunScript(
        data, ReadText(std::string(BREEZE_SOURCE_DIR) + "/tests/replays/stage2.txt"), 1199, args);
    ASSERT_EQ(played.Size(), 1199u);
    size_t start = played.Find("level", 2);
    while (start < played.Size() && played[start]["time"] != 1) ++start;
    const size_t goal = played.Find("goal", true, start);
    ASSERT_LT(goal, played.Size());
    // Space, Stage select (on stage 3, the next), up to stage 2, Watch best run.
    const Trace watched = RunScript(data,
                                    "0 none\n10 Space\n11 none\n20 Down\n21 none\n30 Space\n"
                                    "31 none\n32 Up\n33 none\n40 Space\n41 none\n50 Down\n51 none\n"
                                    "60 Space\n61 none\n",
                                    static_cast<int>(111 + goal - start + 60), args);
    const size_t from = FirstGameFrame(watched);
    ASSERT_EQ(watched[from]["level"], 2);
    for (size_t k = 0; k <= goal - start + 50; ++k) {
        Json a = played[start + k], b = watched[from + k];
        for (const char* key : {"frame", "best", "streaks"}) a.erase(key), b.erase(key);
        ASSERT_EQ(a, b) << "stage frame " << k << ": " << played.At(start + k);
    }
}

// The title with and without progress: without, Space plays stage 1 as it always did; with,
// Space opens the menus, and Continue plays the first stage not cleared.
TEST(BestRun, TheTitleOffersToContinueOnlyWithProgress)
{
    static const std::string data = BuildTestData(
        "drop-fall-progress", {"tests/data/levels/drop.txt", "tests/data/levels/fall.txt"});
    const std::string none = Profile("none"), some = Profile("some");
    std::ofstream(some + "/progress.ini") << "stage_1 = 1\n";
    const std::string script = "0 Space\n1 none\n10 Space\n11 none\n";
    const Trace fresh = RunScript(data, script, 70, "--renderer null --profile " + none);
    EXPECT_EQ(fresh[50]["scene"], "title");
    EXPECT_EQ(fresh[51]["scene"], "game");
    EXPECT_EQ(fresh[51]["level"], 1);
    // The drop stage: the goal is touched on the stage's first frame, so its time is 1.
    EXPECT_EQ(fresh[51]["goal"], true);
    EXPECT_EQ(fresh[51]["time"], 1);
    EXPECT_EQ(fresh[51]["best"], 1);

    const Trace kept = RunScript(data, script, 70, "--renderer null --profile " + some);
    EXPECT_EQ(kept[0]["menu"], (Json{{"name", "title"}, {"item", "Continue"}}));
    EXPECT_EQ(kept[10]["menu"], nullptr);
    EXPECT_EQ(kept[61]["scene"], "game");
    EXPECT_EQ(kept[61]["level"], 2) << "Continue: the first stage not cleared";
    EXPECT_EQ(kept[61]["time"], 1) << "its start stands right above its goal";
}

// A damaged entry costs only its stage: with the whole game cleared but stage 2's line
// damaged, Continue and the stage select's first row are stage 2, and the select still goes
// on to the last stage.
TEST(BestRun, ADamagedEntryHidesNoLaterStage)
{
    const std::string profile = Profile("damaged-entry");
    std::ofstream ini(profile + "/progress.ini");
    for (int level = 1; level <= 16; ++level)
        ini << "stage_" << level << " = " << (level == 2 ? "damaged" : "500") << "\n";
    ini.close();
    // Space opens the menus, Down and Space the stage select (on stage 2), then Down 14 times.
    std::string script = "0 Space\n1 none\n10 Down\n11 none\n20 Space\n21 none\n";
    for (int i = 0; i < 14; ++i)
        script += std::to_string(30 + 4 * i) + " Down\n" + std::to_string(31 + 4 * i) + " none\n";
    const Trace t = RunScript(fw::test::GameDataRoot() + "/Data", script, 100,
                              "--renderer null --profile " + profile);
    EXPECT_EQ(t[25]["menu"], (Json{{"name", "stages"}, {"item", "2  Ride the Wind"}}));
    EXPECT_EQ(t[99]["menu"], (Json{{"name", "stages"}, {"item", "16  Windward Keep"}}));
}

}  // namespace
