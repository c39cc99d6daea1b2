// Bindings end to end: a profile's settings move an action to other keys in the real game,
// and a run kept under one binding plays the same watched under another.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "SceneRun.h"
#include "tests/game/GameData.h"

namespace {

using fw::test::Json;
using fw::test::RunScript;
using fw::test::Trace;

std::string Profile(const std::string& name, const std::string& settings)
{
    return fw::test::FreshProfile("bindings-" + name, settings);
}

// The stage-1 replay with its Space from the stage's first frame (52) on pressed as `jump`
// (or not at all when it is empty): the title's Space that starts the game is no jump.
std::string Stage1Jumping(const std::string& jump)
{
    std::string out;
    for (const auto& [frame, line] : fw::test::ReplayLines("stage1.txt")) {
        std::istringstream words(line);
        std::string word, rest;
        while (words >> word) {
            if (frame >= 52 && word == "Space") word = jump;
            if (!word.empty()) rest += " " + word;
        }
        out += std::to_string(frame) + (rest.empty() ? " none" : rest) + "\n";
    }
    return out;
}

// Everything of a frame but its number.
Json Played(const Trace& t, size_t f)
{
    Json row = t[f];
    row.erase("frame");
    return row;
}

// With key_jump = J, J jumps and Space does not: J plays stage 1 exactly as Space plays it
// under the designed keys, and Space plays it as no jump at all.
TEST(Bindings, JumpOnJPlaysAsSpaceDidAndSpaceNoLonger)
{
    const std::string data = fw::test::GameDataRoot() + "/Data";
    const std::string onJ = "--renderer null --profile " + Profile("j", "key_jump = J\n");
    const std::string designed = "--renderer null --profile " + Profile("designed", "");
    const Trace bySpace = RunScript(data, Stage1Jumping("Space"), 600, designed);
    const Trace byJ = RunScript(data, Stage1Jumping("J"), 600, onJ);
    ASSERT_EQ(bySpace.Size(), 600u);
    ASSERT_EQ(byJ.Size(), 600u);
    ASSERT_LT(bySpace.Find("goal", true), bySpace.Size()) << "the replay clears stage 1";
    for (size_t f = 0; f < bySpace.Size(); ++f)
        ASSERT_EQ(Played(byJ, f), Played(bySpace, f)) << "frame " << f << ": " << byJ.At(f);

    const Trace spaceOnJ = RunScript(data, Stage1Jumping("Space"), 600, onJ);
    const Trace noJump = RunScript(data, Stage1Jumping(""), 600, designed);
    EXPECT_EQ(spaceOnJ.Find("goal", true), spaceOnJ.Size()) << "Space no longer jumps";
    for (size_t f = 0; f < noJump.Size(); ++f)
        ASSERT_EQ(Played(spaceOnJ, f)["pos"], Played(noJump, f)["pos"]) << "frame " << f;
}

// Kept with jump on J, the run is watched after the player swapped jump and look (Space now
// looks at the stage, Left Shift jumps): it plays frame for frame as it was played.
TEST(Bindings, ARunKeptUnderOneBindingWatchesTheSameUnderAnother)
{
    const std::string data = fw::test::GameDataRoot() + "/Data";
    const std::string profile = Profile("kept", "key_jump = J\n");
    const std::string args = "--renderer null --profile " + profile;
    const Trace played = RunScript(data, Stage1Jumping("J"), 600, args);
    const size_t start = played.Find("scene", "game"), goal = played.Find("goal", true);
    ASSERT_LT(goal, played.Size());

    std::ofstream(profile + "/settings.ini") << "key_jump = Left Shift\nkey_look = Space\n";
    // Space: the menus; Stage select; stage 1; Watch best run.
    const Trace watched = RunScript(data,
                                    "0 none\n10 Space\n11 none\n20 Down\n21 none\n30 Space\n"
                                    "31 none\n32 Up\n33 none\n40 Space\n41 none\n50 Down\n"
                                    "51 none\n60 Space\n61 none\n",
                                    static_cast<int>(140 + goal - start + 60), args);
    EXPECT_EQ(watched[50]["menu"], (Json{{"name", "stage"}, {"item", "Watch best run"}}));
    const size_t from = watched.Find("scene", "game");
    ASSERT_LT(from, watched.Size());
    for (size_t k = 0; k <= goal - start + 50; ++k) {
        Json a = played[start + k], b = watched[from + k];
        for (const char* key : {"frame", "best"}) a.erase(key), b.erase(key);
        ASSERT_EQ(a, b) << "stage frame " << k << ": " << played.At(start + k);
    }
}

}  // namespace
