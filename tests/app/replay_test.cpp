// Every shipped stage is proven beatable by the real game: the recorded input scripts
// under tests/replays/ (made by scripts/record-routes.sh) are replayed headless, and
// the trace must show each stage cleared without the skip key, the next stage loaded,
// and the whole game ending back on the title.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/FwInput.h"
#include "tests/game/GameData.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const std::string kReplays = std::string(BREEZE_SOURCE_DIR) + "/tests/replays/";

int LevelCount()
{
    std::ifstream list(fw::test::GameDataRoot() + "/Data/Levels/LevelList.txt");
    int count = 0;
    for (std::string word; list >> word;) ++count;
    return count;
}

struct Replay {
    std::vector<json> rows;
    std::string error;
};

// Runs a script to its last frame with the null renderer and reads the trace back.
Replay RunReplay(const std::string& script, const std::string& extra = "")
{
    Replay replay;
    std::vector<fw::FwInputEvent> events;
    if (!fw::LoadInputScript(script, events, replay.error)) return replay;
    for (const auto& e : events)
        if (e.state.keys.Has(fw::kKeyK)) replay.error = script + " presses K";
    if (events.empty() || !replay.error.empty()) return replay;
    const std::string trace =
        fs::temp_directory_path() / ("bz_replay_" + std::to_string(::getpid()) + ".jsonl");
    const std::string command = std::string(BREEZE_BINARY_DIR) +
                                "/breeze-rig --headless --no-pacing --renderer null --data " +
                                fw::test::GameDataRoot() + "/Data --input " + script +
                                " --frames " + std::to_string(events.back().frame + 1) +
                                " --trace " + trace + " " + extra + " > /dev/null 2>&1";
    if (std::system(command.c_str()) != 0) replay.error = "the game failed: " + command;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) replay.rows.push_back(json::parse(line));
    fs::remove(trace);
    return replay;
}

// Where a replay went wrong: the stage, the frame and the rig's position.
std::string Where(const json& row)
{
    std::ostringstream s;
    s << "frame " << row["frame"];
    if (row["scene"] == "game")
        s << ", stage " << row["level"] << ", rig at " << row["pos"].dump()
          << (row["falling"].get<bool>() ? ", falling" : "");
    else
        s << ", on the title";
    return s.str();
}

// The frame on which stage n was first cleared, or -1 with the last row for the message.
int ClearedFrame(const Replay& replay, int n)
{
    for (const json& row : replay.rows)
        if (row["scene"] == "game" && row["level"] == n && row["cleared"].get<bool>())
            return row["frame"].get<int>();
    return -1;
}

// The whole game's run, played once for every test that needs it.
const Replay& WholeGame()
{
    static const Replay replay = RunReplay(kReplays + "full-game.txt");
    return replay;
}

// Each stage's script is the whole game's input up to that stage's end, so the whole game's
// one run shows what each would: stage n cleared by its script, and on the script's last
// frame the next stage (or, after the last, the title) under way.
TEST(Replays, EachStageIsClearedByItsScriptFromTheTitle)
{
    const int levels = LevelCount();
    ASSERT_GE(levels, 1);
    std::vector<fw::FwInputEvent> whole;
    std::string error;
    ASSERT_TRUE(fw::LoadInputScript(kReplays + "full-game.txt", whole, error)) << error;
    const Replay& game = WholeGame();
    ASSERT_TRUE(game.error.empty()) << game.error;
    for (int n = 1; n <= levels; ++n) {
        SCOPED_TRACE("stage " + std::to_string(n));
        const std::string script = kReplays + "stage" + std::to_string(n) + ".txt";
        std::vector<fw::FwInputEvent> events;
        ASSERT_TRUE(fw::LoadInputScript(script, events, error)) << error;
        ASSERT_FALSE(events.empty());
        for (const auto& e : events)
            ASSERT_FALSE(e.state.keys.Has(fw::kKeyK)) << script << " presses K";
        // The script ends with a line of its own on its last frame; before it, the whole game's.
        const uint64_t end = events.back().frame;
        ASSERT_LT(end, game.rows.size());
        for (size_t i = 0; i + 1 < events.size(); ++i) {
            ASSERT_LT(i, whole.size());
            ASSERT_EQ(events[i].frame, whole[i].frame) << script << ", line " << i + 2;
            ASSERT_TRUE(events[i].state == whole[i].state) << script << ", line " << i + 2;
        }
        ASSERT_TRUE(events.size() - 1 == whole.size() || whole[events.size() - 1].frame >= end)
            << script << " leaves out a line of the whole game before its end";
        const int cleared = ClearedFrame(game, n);
        EXPECT_GE(cleared, 0) << "stage " << n << " was not cleared";
        EXPECT_LT(cleared, static_cast<int>(end)) << "stage " << n << " cleared after its script";
        const json& last = game.rows[end];
        if (n < levels)
            EXPECT_TRUE(last["scene"] == "game" && last["level"] == n + 1)
                << "stage " << n + 1 << " did not start: " << Where(last);
        else
            EXPECT_EQ(last["scene"], "title") << Where(last);
    }
}

TEST(Replays, TheWholeGameEndsBackOnTheTitle)
{
    const Replay& replay = WholeGame();
    ASSERT_TRUE(replay.error.empty()) << replay.error;
    ASSERT_FALSE(replay.rows.empty());
    for (int n = 1; n <= LevelCount(); ++n)
        EXPECT_GE(ClearedFrame(replay, n), 0) << "stage " << n << " was not cleared";
    EXPECT_EQ(replay.rows.back()["scene"], "title") << Where(replay.rows.back());
    // Back on the title exactly once, after the game.
    int titlesAfterGame = 0;
    bool inGame = false;
    for (const json& row : replay.rows) {
        if (row["scene"] == "game") inGame = true;
        if (inGame && row["scene"] == "title") {
            ++titlesAfterGame;
            inGame = false;
        }
    }
    EXPECT_EQ(titlesAfterGame, 1);
}

TEST(Replays, OnTheFirstStagesFloorTheShadowLiesJustAboveTheGround)
{
    const Replay replay = RunReplay(kReplays + "stage1.txt");
    ASSERT_TRUE(replay.error.empty()) << replay.error;
    // Standing on flat ground (the same height two frames running) the feet have sunk by
    // 0.075 since the ground lifted them, and the shadow lies 0.02 above that ground.
    int checked = 0;
    for (size_t i = 1; i < replay.rows.size(); ++i) {
        const json &row = replay.rows[i], &before = replay.rows[i - 1];
        if (row["scene"] != "game" || before["scene"] != "game" || row["level"] != 1) continue;
        if (!row["grounded"].get<bool>() || !before["grounded"].get<bool>()) continue;
        const float y = row["pos"][1].get<float>();
        if (y != before["pos"][1].get<float>()) continue;
        EXPECT_TRUE(row["shadow_shown"].get<bool>()) << Where(row);
        EXPECT_NEAR(row["shadow"][1].get<float>(), y + 0.075f + 0.02f, 1e-4f) << Where(row);
        ++checked;
    }
    EXPECT_GT(checked, 30);
}

// What a newcomer does first on the first stage: hold W. The rig must meet a step to jump
// onto, never roll into a gap; with Space it climbs the first step, holding W it stops again
// at the second.
TEST(Replays, HoldingForwardOnTheFirstStageStopsAtAStepToJumpOnto)
{
    const struct {
        const char* keys;
        float top;  // the ground the rig ends on
        float minZ, maxZ;
    } cases[] = {
        {"0 W\n", 0.0f, 15.0f, 18.0f},
        {"0 W\n200 W Space\n202 W\n", 3.0f, 30.0f, 35.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        const std::string script =
            fs::temp_directory_path() / ("bz_newcomer_" + std::to_string(::getpid()) + ".txt");
        std::ofstream(script) << c.keys << "599 W\n";
        const Replay replay = RunReplay(script, "--level 1");
        fs::remove(script);
        ASSERT_TRUE(replay.error.empty()) << replay.error;
        ASSERT_EQ(replay.rows.size(), 600u);
        for (const json& row : replay.rows) ASSERT_FALSE(row["falling"].get<bool>()) << Where(row);
        const json& last = replay.rows.back();
        EXPECT_TRUE(last["grounded"].get<bool>()) << Where(last);
        EXPECT_NEAR(last["pos"][1].get<float>(), c.top, 0.1f) << Where(last);
        EXPECT_GT(last["pos"][2].get<float>(), c.minZ) << Where(last);
        EXPECT_LT(last["pos"][2].get<float>(), c.maxZ) << Where(last);
    }
}

}  // namespace
