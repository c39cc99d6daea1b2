// The scenes end to end: the game binary runs headless on small levels of the tests'
// own (tests/data/levels) with an input script, and its per-frame trace is checked
// frame by frame.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneRun.h"

namespace {

using fw::test::BuildTestData;
using fw::test::Json;
using fw::test::RunScript;
using fw::test::Trace;

const std::string kClick = "Data/Sound/Switch/SwitchSound.wav";
const std::string kMusic = "Data/Sound/BGM/BGM.wav";
const std::string kGoalWind = "Data/Sound/Goal/GoalWindSound.wav";
const std::string kShutter = "Data/Sound/Shutter/ShutterSound.wav";
const std::string kFall = "Data/Sound/Player/FallSound.wav";
// A title's fan hums from the moment the title is built, and so does a stage's goal.
const std::string kHum = "Data/Sound/Fan/FanSound.wav";
// The long runs skip drawing; the outcome is the same.
const std::string kNoDrawing = "--renderer null";

// Level 1 drops the rig into its goal at y 20 on the first frame of play; level 2 has
// nothing under x = 0, a death line at 16 and its start (30, 18, 0) right above its goal.
const std::string& DropAndFall()
{
    static const std::string data =
        BuildTestData("drop-fall", {"tests/data/levels/drop.txt", "tests/data/levels/fall.txt"});
    return data;
}

fw::test::Vec3 Pos(float x, float y, float z) { return {x, y, z}; }

// The title, Space held from frame 0: one click, the fade by 0.02 a frame reaching 1
// on the 51st update, and one game built in that update. Returns the first game frame.
size_t CheckTitleIntoGame(const Trace& t)
{
    float fade = 0;
    size_t frame = 0;
    for (;; ++frame) {
        if (frame >= t.Size()) {
            ADD_FAILURE() << "the title never handed over";
            return frame;
        }
        if (t.IsGame(frame)) break;
        fade += 0.02f;
        if (fade >= 1) fade = 1;
        EXPECT_EQ(t.Num(frame, "fade"), fade) << t.At(frame);
        EXPECT_EQ(t.Started(frame, kClick), frame == 0) << t.At(frame);
    }
    EXPECT_EQ(frame, 51u) << "the fade reaches 1 on the 51st update and the game follows";
    EXPECT_EQ(t.FramesStarting(kMusic), std::vector<size_t>{50}) << "one game, built once";
    return frame;
}

// Drawn with the real renderer. Space is held from the title through the first stage, let go and
// pressed again on the stage-clear display before its prompt shows.
TEST(SceneFlow, TitleGoalClimbBannerAndSpaceIntoTheNextStage)
{
    const Trace t = RunScript(DropAndFall(), "0 Space\n167 none\n170 Space\n172 none\n", 178);
    ASSERT_EQ(t.Size(), 178u);
    const size_t first = CheckTitleIntoGame(t);
    ASSERT_EQ(first, 51u);

    // The game fades in from black in five frames: 0.8, 0.6, 0.4, 0.2, then exactly 0.
    for (int k = 1; k <= 4; ++k)
        EXPECT_NEAR(t.Num(first + k - 1, "fade"), 1 - 0.2 * k, 1e-6) << t.At(first + k - 1);
    EXPECT_EQ(t.Num(first + 4, "fade"), 0) << t.At(first + 4);

    // The rig touches the goal at y0 = 20 and climbs one unit a frame, its own fall
    // added after the climb sets it; the 100th climb frame clears the stage.
    EXPECT_EQ(t.FramesStarting(kGoalWind), (std::vector<size_t>{first, 176}));
    for (int k = 1; k <= 100; ++k) {
        const size_t f = first + k - 1;
        const Json& r = t[f];
        ASSERT_TRUE(r["goal"]) << t.At(f);
        EXPECT_EQ(r["goal_timer"], k) << t.At(f);
        EXPECT_EQ(r["controllable"], false) << t.At(f);
        EXPECT_EQ(r["kite"], true) << t.At(f);
        const float vy = t.Num(f, "vy");
        const float y = (20.0f + static_cast<float>(k)) + vy;
        EXPECT_EQ(t.V(f, "pos"), Pos(0, y, 0)) << "climb frame " << k << " at " << t.At(f);
        EXPECT_EQ(r["cleared"], k == 100) << t.At(f);
    }

    // The banner: 40 after 16 frames, the bounce to 155 with the shutter on the 17th,
    // at rest with the prompt 8 frames later.
    const size_t banner = first + 99;  // its first frame
    auto offsetAfter = [&](int frames) { return t.Num(banner + frames - 1, "clear_offset"); };
    EXPECT_EQ(offsetAfter(1), 715);
    EXPECT_EQ(offsetAfter(16), 40);
    EXPECT_EQ(offsetAfter(17), 155);
    EXPECT_EQ(t.FramesStarting(kShutter), std::vector<size_t>{banner + 16});
    for (int n = 18; n <= 24; ++n) {
        EXPECT_GT(offsetAfter(n), 0) << t.At(banner + n - 1);
        EXPECT_LT(offsetAfter(n), offsetAfter(n - 1)) << t.At(banner + n - 1);
        EXPECT_EQ(t[banner + n - 1]["press_shown"], false) << t.At(banner + n - 1);
    }
    const size_t rest = banner + 24;
    EXPECT_EQ(t.Num(rest, "clear_offset"), 0) << t.At(rest);
    EXPECT_EQ(t[rest]["press_shown"], true) << t.At(rest);
    EXPECT_EQ(t.Num(rest, "press"), 0.01f) << t.At(rest);

    // Space still held from the title does nothing; the press at 170, before the
    // prompt, clicks and fades out, and the next stage starts when the fade is full.
    EXPECT_EQ(t.FramesStarting(kClick), (std::vector<size_t>{0, 170}));
    for (size_t f = first + 4; f <= 170; ++f) EXPECT_EQ(t.Num(f, "fade"), 0) << t.At(f);
    for (size_t f = 171; f <= 175; ++f) {
        EXPECT_NEAR(t.Num(f, "fade"), 0.2 * (f - 170), 1e-6) << t.At(f);
        EXPECT_EQ(t[f]["level"], f < 175 ? 1 : 2) << t.At(f);
    }
    EXPECT_EQ(t.Num(175, "fade"), 1) << t.At(175);
    const Json& next = t[175];
    EXPECT_EQ(t.V(175, "pos"), Pos(30, 18, 0)) << t.At(175);
    EXPECT_EQ(next["controllable"], true);
    EXPECT_EQ(next["kite"], false);
    EXPECT_EQ(next["goal"], false);
    EXPECT_EQ(next["cleared"], false);
    EXPECT_EQ(next["press_shown"], false);
    EXPECT_EQ(t.Num(175, "clear_offset"), 720);
    EXPECT_EQ(t.Num(175, "press"), 0);
    EXPECT_EQ(t.Num(176, "fade"), 0.8f) << "the new stage fades in";
    EXPECT_EQ(t[176]["goal_timer"], 1) << "its start is right above its goal: " << t.At(176);
}

// K skips once; the rig, left where it was, falls past the death line and respawns at
// the start; clearing the last stage returns to one title, which ignores the Space
// that is still held from the game.
TEST(SceneFlow, SkipFallRespawnAndTheLastStageToTheEnding)
{
    constexpr int kSpaceAt = 250, kFrames = 272;
    const std::string script = "0 Space\n1 none\n51 K\n53 none\n55 K\n57 none\n" +
                               std::to_string(kSpaceAt) + " Space\n262 none\n265 Space\n267 none\n";
    const Trace t = RunScript(DropAndFall(), script, kFrames, kNoDrawing);
    ASSERT_EQ(t.Size(), static_cast<size_t>(kFrames));
    ASSERT_TRUE(t.IsGame(51)) << t.At(51);

    // Skipped on the first frame of play, before level 1's goal was tested; a second
    // press does nothing, not even past the last level. The rig is not moved.
    const size_t respawnAt = t.Find("falling", false, t.Find("falling", true, 51));
    for (size_t f = 51; f < respawnAt; ++f) {
        EXPECT_EQ(t[f]["level"], 2) << t.At(f);
        EXPECT_EQ(t[f]["level_number"], 2) << t.At(f);
        EXPECT_EQ(t[f]["goal"], false) << t.At(f);
    }
    EXPECT_EQ(t.V(51, "pos"), Pos(0, 20.0f + t.Num(51, "vy"), 0)) << t.At(51);

    // Falling starts on the frame the rig reaches the death line: one fall sound, the
    // kite closed, no control and the camera's eye held until the respawn.
    const size_t fall = t.Find("falling", true, 51);
    ASSERT_LT(fall, t.Size());
    EXPECT_LE(t.PosY(fall), 16) << t.At(fall);
    EXPECT_GT(t.PosY(fall - 1), 16) << t.At(fall - 1);
    EXPECT_EQ(t.FramesStarting(kFall), std::vector<size_t>{fall});
    ASSERT_LT(respawnAt, t.Size()) << "no respawn after " << t.At(fall);
    for (size_t f = fall; f < respawnAt; ++f) {
        EXPECT_EQ(t[f]["kite"], false) << t.At(f);
        if (f == fall) continue;
        EXPECT_EQ(t[f]["controllable"], false) << t.At(f);
        EXPECT_EQ(t[f]["eye"], t[fall + 1]["eye"]) << t.At(f);
    }

    // Put back at the start on the frame its fall passed 100 below the line, still
    // falling as fast as before.
    const size_t last = respawnAt - 1;
    const float vy = t.Num(respawnAt, "vy");
    EXPECT_EQ(t.V(respawnAt, "pos"), Pos(30, 18, 0)) << t.At(respawnAt);
    EXPECT_EQ(vy, t.Num(last, "vy")) << t.At(respawnAt);
    EXPECT_EQ(vy, -1.3f) << t.At(respawnAt);
    EXPECT_LE(t.PosY(last) + vy, 16.0f - 100.0f) << t.At(last);
    EXPECT_GT(t.PosY(last), 16.0f - 100.0f) << t.At(last);
    EXPECT_EQ(t[respawnAt]["controllable"], true) << t.At(respawnAt);

    // The start is above the goal: the climb starts at y0 = 18 on the next frame.
    EXPECT_EQ(t[respawnAt + 1]["goal_timer"], 1) << t.At(respawnAt + 1);
    EXPECT_EQ(t.V(respawnAt + 1, "pos"), Pos(30, 19.0f + t.Num(respawnAt + 1, "vy"), 0))
        << t.At(respawnAt + 1);
    const size_t cleared = t.Find("cleared", true);
    EXPECT_EQ(cleared, respawnAt + 100);
    ASSERT_LT(cleared, static_cast<size_t>(kSpaceAt)) << "the script presses Space too early";

    // Space on the last stage's display: the fade completes on the fifth frame and the
    // next frame is the ending, coming in from black, with no game time (a stage was
    // skipped). Space held from the game, or pressed before its prompt, starts nothing.
    const size_t ending = kSpaceAt + 6;
    EXPECT_EQ(t.Num(ending - 1, "fade"), 1) << t.At(ending - 1);
    EXPECT_TRUE(t.IsGame(ending - 1)) << t.At(ending - 1);
    for (size_t f = ending; f < t.Size(); ++f) EXPECT_EQ(t[f]["scene"], "ending") << t.At(f);
    EXPECT_TRUE(t[ending]["game_time"].is_null()) << t.At(ending);
    EXPECT_EQ(t.Num(ending, "fade"), 0.98f) << t.At(ending);
    EXPECT_EQ(t.FramesStarting(kClick), (std::vector<size_t>{0, kSpaceAt}));
}

// The whole game on the test levels: each stage cleared through its goal with a tap
// of Space on its display, the ending with the game's time, then back to the title.
TEST(SceneFlow, EveryStageClearedTheEndingAndBackToTheTitle)
{
    const Trace t = RunScript(DropAndFall(),
                              "0 Space\n1 none\n152 Space\n153 none\n259 Space\n260 none\n"
                              "300 Space\n301 none\n356 Space\n357 none\n",
                              420, kNoDrawing);
    ASSERT_EQ(t.Size(), 420u);
    // Level 1 from frame 51, level 2 from 157 (Space at 152, five frames of fade), the
    // ending from 265, in from black over 50 frames; its prompt shows after 90, so Space at
    // 300 does nothing and Space at 356 fades back to the title in 50 frames.
    for (size_t f = 0; f < t.Size(); ++f) {
        const bool game = f >= 51 && f < 265;
        ASSERT_EQ(t.IsGame(f), game) << t.At(f);
        if (game) {
            ASSERT_EQ(t[f]["level"], f < 157 ? 1 : 2) << t.At(f);
        }
        const bool ending = f >= 265 && f <= 406;
        ASSERT_EQ(t[f]["scene"] == "ending", ending) << t.At(f);
    }
    // The game's time is the sum of the stage times; with no progress kept there is no best.
    const int stage1 = t[150]["time"].get<int>(), stage2 = t[257]["time"].get<int>();
    EXPECT_GT(stage1, 0);
    EXPECT_GT(stage2, 0);
    EXPECT_EQ(t[265]["game_time"], stage1 + stage2) << t.At(265);
    EXPECT_TRUE(t[265]["game_best"].is_null()) << t.At(265);
    EXPECT_EQ(t[265]["new_best"], false) << t.At(265);
    EXPECT_EQ(t.Num(314, "fade"), 0) << t.At(314);
    EXPECT_EQ(t.Num(355, "press") > 0, true) << t.At(355);
    EXPECT_EQ(t.Num(406, "fade"), 1) << t.At(406);
    EXPECT_EQ(t[407]["scene"], "title") << t.At(407);
    // Each stage's goal and click, once; Space on each display comes before the banner's
    // bounce, so no shutter.
    EXPECT_EQ(t.FramesStarting(kGoalWind), (std::vector<size_t>{51, 158}));
    EXPECT_EQ(t[150]["cleared"], true) << t.At(150);
    EXPECT_EQ(t[257]["cleared"], true) << t.At(257);
    EXPECT_EQ(t[256]["cleared"], false) << t.At(256);
    EXPECT_TRUE(t.FramesStarting(kShutter).empty());
    EXPECT_EQ(t.FramesStarting(kClick), (std::vector<size_t>{0, 152, 259, 356}));
    // One title, built on the last frame of the ending; the music started once.
    EXPECT_EQ(t.Started(406, kHum), 1) << t.At(406);
    EXPECT_EQ(t.FramesStarting(kMusic), std::vector<size_t>{50});
    EXPECT_EQ(t.Num(407, "fade"), 0) << t.At(407);
}

}  // namespace
