// Times, best runs and the ghost, end to end: the game binary plays with a player's folder of
// the test's own (--profile), and the traces of playing, watching and racing are compared.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "SceneRun.h"
#include "tests/game/GameData.h"

namespace {

using fw::test::BuildTestData;
using fw::test::Json;
using fw::test::ReadText;
using fw::test::RunScript;
using fw::test::Trace;

std::string Profile(const std::string& name) { return fw::test::FreshProfile(name); }

// Level 1 drops the rig into its goal on the first frame of play; level 2's start stands
// right above its goal.
const std::string& DropAndFall()
{
    static const std::string data = BuildTestData(
        "drop-fall-progress", {"tests/data/levels/drop.txt", "tests/data/levels/fall.txt"});
    return data;
}

size_t FirstGameFrame(const Trace& t) { return t.Find("scene", "game"); }

// The stage-1 replay's events from the stage's first frame (52) on, moved to start at `at`.
std::string Stage1From(size_t at)
{
    std::string out;
    for (const auto& [frame, rest] : fw::test::ReplayLines("stage1.txt"))
        if (frame >= 52)
            out += std::to_string(frame - 52 + static_cast<long long>(at)) + rest + "\n";
    return out;
}

// Stage 1 of the game played from the title, kept as the best, then watched from the stage
// select under other mouse settings: frame for frame the same game; then raced: the ghost stands
// where the kept run stood, frame for frame, while the player starts 40 frames late.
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
    EXPECT_EQ(kept.substr(kept.find(" = ", line) + 3,
                          kept.find('\n', line + 1) - kept.find(" = ", line) - 3),
              std::to_string(goal - start + 1));

    // Watched with another sensitivity and inverted look, it still turns as it was played.
    std::ofstream(profile + "/settings.ini") << "mouse_sensitivity = 2\ninvert_look = on\n";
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
    const std::string& data = DropAndFall();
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

// Stage 1 kept on the game's stages, then the same profile with a level designer's own
// stages: their stage 1 is another stage, so the kept best shows as an earlier version's and
// is neither watched nor raced, and a clear there keeps its own best beside the player's.
TEST(BestRun, ARunOfAnotherStageIsNeitherWatchedNorRaced)
{
    const std::string profile = Profile("other-data");
    const std::string args = "--renderer null --profile " + profile;
    const Trace played = RunScript(
        fw::test::GameDataRoot() + "/Data",
        ReadText(std::string(BREEZE_SOURCE_DIR) + "/tests/replays/stage1.txt"), 600, args);
    ASSERT_LT(played.Find("goal", true), played.Size());
    const std::string kept = ReadText(profile + "/progress.ini");

    // Space, Stage select (on stage 2), up to stage 1 and into it; Down past Play; Back.
    const Trace t = RunScript(DropAndFall(),
                              "0 none\n10 Space\n11 none\n20 Down\n21 none\n30 Space\n31 none\n"
                              "32 Up\n33 none\n40 Space\n41 none\n50 Down\n51 none\n60 Up\n"
                              "61 none\n70 Space\n71 none\n",
                              140, args);
    EXPECT_EQ(t[35]["menu"], (Json{{"name", "stages"}, {"item", "1  Drop"}}));
    EXPECT_EQ(t[55]["menu"], (Json{{"name", "stage"}, {"item", "Back"}})) << "no Watch best run";
    const size_t game = FirstGameFrame(t);
    ASSERT_LT(game, t.Size());
    EXPECT_EQ(t[game]["level"], 1);
    EXPECT_EQ(t[game]["best"], 1) << "its own first clear, not the other stage's time";
    for (size_t f = game; f < t.Size(); ++f) EXPECT_EQ(t[f]["ghost"], nullptr) << t.At(f);
    const std::string both = ReadText(profile + "/progress.ini");
    EXPECT_NE(both.find(kept.substr(kept.find("stage_1."), kept.find('\n', kept.find("stage_1.")) -
                                                               kept.find("stage_1."))),
              std::string::npos)
        << "the player's best stays: " << both;
    EXPECT_EQ(
        std::count(both.begin(), both.end(), '\n') - std::count(kept.begin(), kept.end(), '\n'), 1)
        << both;
}

// K, a key for testing stages, keeps nothing: neither the stage it leaves nor the one it
// reaches (the rig, not moved, falls and clears it from its start) is timed or kept.
TEST(BestRun, AStageReachedWithKKeepsNothing)
{
    const std::string profile = Profile("skip");
    const Trace t = RunScript(DropAndFall(), "0 Space\n1 none\n51 K\n53 none\n", 250,
                              "--renderer null --profile " + profile);
    const size_t goal = t.Find("goal", true);
    ASSERT_LT(goal, t.Size());
    EXPECT_EQ(t[goal]["level"], 2);
    for (size_t f = 51; f < t.Size(); ++f) ASSERT_EQ(t[f]["time"], 0) << t.At(f);
    EXPECT_EQ(ReadText(profile + "/progress.ini").find("stage_"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(profile + "/runs"));
}

// Two games on one profile at once: one waits on the title while the other clears stage 2;
// the first then clears stage 1, and both clears are kept with their runs.
TEST(BestRun, TwoGamesAtOnceKeepEachOthersClears)
{
    const std::string profile = Profile("two-games");
    const std::string game = std::string(BREEZE_BINARY_DIR) + "/breeze-rig --headless --data " +
                             DropAndFall() + " --renderer null --profile " + profile;
    const std::string script = fw::test::TestTemp() + "two-games.in";
    // Paced: it opens the profile at once and clears stage 1 about five seconds later.
    std::ofstream(script) << "0 none\n300 Space\n301 none\n";
    int waiting = -1;
    std::thread first([&] {
        waiting =
            std::system((game + " --frames 420 --input " + script + " > /dev/null 2>&1").c_str());
    });
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const Trace second =
        RunScript(DropAndFall(), "0 none\n", 5, "--level 2 --renderer null --profile " + profile);
    EXPECT_EQ(second[0]["goal"], true);
    first.join();
    ASSERT_EQ(waiting, 0);
    const std::string kept = ReadText(profile + "/progress.ini");
    EXPECT_NE(kept.find("stage_1."), std::string::npos) << kept;
    EXPECT_NE(kept.find("stage_2."), std::string::npos) << kept;
    size_t runs = 0;
    for (const auto& e : std::filesystem::directory_iterator(profile + "/runs"))
        runs += e.is_regular_file();
    EXPECT_EQ(runs, 2u);
}

}  // namespace
