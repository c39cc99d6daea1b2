// Pausing, the pause menu and the options, end to end: the game binary plays a small stage of
// the tests' own (a fan under a stage wind) from input scripts, and the traces are compared.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "SceneRun.h"

namespace {

using fw::test::BuildTestData;
using fw::test::Json;
using fw::test::RunScript;
using fw::test::Trace;

const std::string& FanAndWind()
{
    static const std::string data = BuildTestData("fan-wind", {"tests/data/levels/fan-wind.txt"});
    return data;
}

const std::string kPlay = "--level 1 --renderer null";

// The rig drops into the fan's column, jumps, opens the kite at 40 and rides up; from about
// frame 95 the stage wind carries it sideways; at 150 it turns and rolls forward.
struct Event {
    int frame;
    std::string keys;
};
const std::vector<Event> kRide = {{0, "none"},  {30, "Space"},        {31, "none"}, {40, "Space"},
                                  {41, "none"}, {150, "W mouse 5 0"}, {151, "W"},   {240, "none"}};

// The ride, with `inserted` events spliced in at `at` and everything after moved by `shift`.
std::string Script(const std::vector<Event>& inserted, int at, int shift)
{
    std::string text;
    for (const Event& e : kRide)
        if (e.frame < at) text += std::to_string(e.frame) + " " + e.keys + "\n";
    for (const Event& e : inserted) text += std::to_string(e.frame) + " " + e.keys + "\n";
    for (const Event& e : kRide)
        if (e.frame >= at) text += std::to_string(e.frame + shift) + " " + e.keys + "\n";
    return text;
}

// Everything the game traces of itself: not the frame number, nor the pause's own keys.
Json GameState(const Json& frame)
{
    Json state = frame;
    for (const char* key : {"frame", "paused", "menu"}) state.erase(key);
    return state;
}

TEST(Pause, FreezesTheStageAndResumingShiftsTheTraceByThePause)
{
    constexpr int kAt = 70, kFor = 37, kFrames = 300;
    const Trace plain = RunScript(FanAndWind(), Script({}, kAt, 0), kFrames, kPlay);
    // Escape pauses at 70 and again resumes at 107: frames 70 to 106 stand still.
    const Trace paused = RunScript(
        FanAndWind(),
        Script(
            {{kAt, "Escape"}, {kAt + 1, "none"}, {kAt + kFor, "Escape"}, {kAt + kFor + 1, "none"}},
            kAt, kFor),
        kFrames + kFor, kPlay);
    ASSERT_EQ(plain.Size(), size_t{kFrames});
    ASSERT_EQ(paused.Size(), size_t{kFrames + kFor});
    // Paused in the fan's column with the kite open, while the wind streaks are coming.
    ASSERT_EQ(plain[kAt]["fans_in_wind"], Json::array({true}));
    ASSERT_EQ(plain[kAt]["kite"], true);
    ASSERT_NE(plain[kAt + 1]["pos"], plain[kAt]["pos"]);
    for (size_t f = 0; f < kAt; ++f) {
        EXPECT_EQ(paused[f]["paused"], false);
        EXPECT_EQ(GameState(paused[f]), GameState(plain[f])) << plain.At(f);
    }
    Json frozen = GameState(plain[kAt - 1]);
    frozen["sounds"] = Json::array();
    for (size_t f = kAt; f < kAt + kFor; ++f) {
        EXPECT_EQ(paused[f]["paused"], true) << paused.At(f);
        EXPECT_EQ(paused[f]["menu"], (Json{{"name", "pause"}, {"item", "Resume"}}));
        EXPECT_EQ(GameState(paused[f]), frozen) << paused.At(f);
    }
    for (size_t f = kAt; f < kFrames; ++f) {
        EXPECT_EQ(paused[f + kFor]["paused"], false);
        EXPECT_EQ(paused[f + kFor]["menu"], nullptr);
        EXPECT_EQ(GameState(paused[f + kFor]), GameState(plain[f])) << plain.At(f);
    }
}

// P pauses and resumes as Escape does, and a window that loses focus pauses (live only: a
// script never loses it, so replays stay exact).
TEST(Pause, PAlsoPausesAndTheMenuMovesAndChooses)
{
    const Trace t = RunScript(FanAndWind(),
                              "0 none\n30 P\n31 none\n40 Down\n41 none\n42 Down\n43 none\n"
                              "44 Up\n45 none\n50 P\n51 none\n60 P\n61 S\n62 none\n"
                              "63 Return\n64 none\n",
                              80, kPlay);
    ASSERT_EQ(t.Size(), 80u);
    const auto menu = [&](size_t f) { return t[f]["menu"]; };
    EXPECT_EQ(t[29]["paused"], false);
    EXPECT_EQ(menu(30), (Json{{"name", "pause"}, {"item", "Resume"}}));
    EXPECT_EQ(menu(42), (Json{{"name", "pause"}, {"item", "Options"}}));
    EXPECT_EQ(menu(44), (Json{{"name", "pause"}, {"item", "Restart stage"}}));
    EXPECT_EQ(t[50]["paused"], false) << "P in the menu resumes";
    EXPECT_EQ(menu(60), (Json{{"name", "pause"}, {"item", "Resume"}}))
        << "a new pause starts on top";
    // Return on Restart stage: the rig is back at the stage's start and the stage fades in.
    EXPECT_EQ(t[63]["paused"], false);
    EXPECT_EQ(t[63]["fade"], 1);
    EXPECT_EQ(t[63]["pos"], Json::array({0, 1, -6}));
    EXPECT_EQ(t[64]["fade"].get<float>(), 0.8f);
}

// The options from the pause menu: sensitivity x2 and inverted look turn the camera by twice
// the designed 0.25 degrees a pixel, the vertical the other way; Escape steps back out.
TEST(Pause, OptionsChangeHowTheMouseTurnsTheCamera)
{
    const std::string look = "200 mouse 8 4\n201 none\n";
    const Trace plain = RunScript(FanAndWind(), "0 none\n" + look, 210, kPlay);
    // Pause, Options; down to the sensitivity row, right twice (x1.5, x2); down, Space to
    // invert; Escape to the pause menu, Escape to the game.
    std::string keys =
        "0 none\n100 Escape\n101 none\n102 Down\n103 none\n104 Down\n105 none\n"
        "106 Space\n107 none\n";
    keys +=
        "110 Down\n111 none\n112 Down\n113 none\n114 Right\n115 none\n116 Right\n"
        "117 none\n118 Down\n119 none\n120 Space\n121 none\n";
    keys += "130 Escape\n131 none\n140 Escape\n141 none\n";
    const Trace changed = RunScript(FanAndWind(), keys + look, 210, kPlay);
    ASSERT_EQ(changed.Size(), 210u);
    EXPECT_EQ(changed[114]["menu"], (Json{{"name", "options"}, {"item", "Mouse sensitivity"}}));
    EXPECT_EQ(changed[120]["menu"], (Json{{"name", "options"}, {"item", "Invert vertical look"}}));
    EXPECT_EQ(changed[130]["menu"], (Json{{"name", "pause"}, {"item", "Options"}}));
    EXPECT_EQ(changed[140]["paused"], false);
    const auto turn = [](const Trace& t, const char* key) {
        return t.Num(200, key) - t.Num(199, key);
    };
    EXPECT_FLOAT_EQ(turn(plain, "cam_yaw"), 8 * 0.25f);
    EXPECT_FLOAT_EQ(turn(plain, "cam_pitch"), 4 * 0.25f);
    EXPECT_FLOAT_EQ(turn(changed, "cam_yaw"), 8 * 0.5f);
    EXPECT_FLOAT_EQ(turn(changed, "cam_pitch"), -4 * 0.5f);
}

// The title: O opens the options over it (Space then works the menu, not the game), Escape
// steps back out, and Escape on the title itself ends the run at once.
TEST(Pause, TitleOpensTheOptionsAndEscapeQuits)
{
    const Trace t = RunScript(FanAndWind(),
                              "0 none\n10 O\n11 none\n20 Space\n21 none\n30 Escape\n31 none\n"
                              "40 Escape\n41 none\n",
                              200, "", true);
    ASSERT_EQ(t.Size(), 41u) << "the run ends with the frame Escape was pressed on the title";
    EXPECT_EQ(t[9]["menu"], nullptr);
    EXPECT_EQ(t[9]["paused"], false);
    EXPECT_EQ(t[10]["menu"], (Json{{"name", "options"}, {"item", "Music volume"}}));
    // Space stepped the music volume round to 0 %, and started nothing.
    EXPECT_EQ(t[25]["scene"], "title");
    EXPECT_EQ(t[25]["fade"], 0);
    EXPECT_EQ(t[30]["menu"], nullptr);
    EXPECT_EQ(t[40]["scene"], "title");

    // A pad has no O: its Start (P) opens them too, and its east button (Back) closes them.
    const Trace pad =
        RunScript(FanAndWind(), "0 none\n10 P\n11 none\n20 Back\n21 none\n", 30, "", true);
    ASSERT_EQ(pad.Size(), 30u);
    EXPECT_EQ(pad[10]["menu"], (Json{{"name", "options"}, {"item", "Music volume"}}));
    EXPECT_EQ(pad[20]["menu"], nullptr);
    EXPECT_EQ(pad[29]["scene"], "title");
}

// Quit to title from the pause menu ends the stage; the title comes next.
TEST(Pause, QuitToTitleLeavesTheStage)
{
    const Trace t = RunScript(FanAndWind(),
                              "0 none\n20 Escape\n21 none\n22 Up\n23 none\n24 Up\n25 none\n"
                              "26 Space\n27 none\n",
                              40, "--level 1");
    ASSERT_EQ(t.Size(), 40u);
    EXPECT_EQ(t[24]["menu"], (Json{{"name", "pause"}, {"item", "Quit to title"}}));
    EXPECT_EQ(t[26]["scene"], "game");
    EXPECT_EQ(t[27]["scene"], "title");
    EXPECT_EQ(t[27]["paused"], false);
}

}  // namespace

namespace {

// The samples of a 16-bit WAV the game wrote with --audio.
std::vector<int16_t> Samples(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t data = bytes.find("data");
    std::vector<int16_t> samples;
    if (data == std::string::npos) return samples;
    samples.resize((bytes.size() - data - 8) / 2);
    std::memcpy(samples.data(), bytes.data() + data + 8, samples.size() * 2);
    return samples;
}

int Loudest(const std::vector<int16_t>& samples, size_t from)
{
    int peak = 0;
    for (size_t i = from; i < samples.size(); ++i) peak = std::max(peak, std::abs(samples[i]));
    return peak;
}

}  // namespace

// The volume rows change what is heard from the moment they change: both turned right down in
// the pause menu's options leave the rest of the run silent, where the same run unchanged is
// not. (Left is held: it steps again every few frames.)
TEST(Pause, VolumesChangeWhatIsHeardAtOnce)
{
    const std::string dir = fw::test::TestTemp();
    const std::string run = kPlay + " --audio " + dir;
    const std::string ride = "0 none\n30 Space\n31 none\n40 Space\n41 none\n";
    const std::string quieter =
        "60 Escape\n61 none\n62 Down\n63 none\n64 Down\n65 none\n"
        "66 Space\n67 none\n70 Left\n150 Down\n151 Left\n230 none\n"
        "240 Escape\n241 none\n250 Escape\n251 none\n";
    RunScript(FanAndWind(), ride, 400, run + "plain.wav");
    const Trace t = RunScript(FanAndWind(), ride + quieter, 400, run + "quiet.wav");
    ASSERT_EQ(t.Size(), 400u);
    EXPECT_EQ(t[150]["menu"], (Json{{"name", "options"}, {"item", "Effects volume"}}));
    EXPECT_EQ(t[250]["paused"], false);
    const std::vector<int16_t> plain = Samples(dir + "plain.wav"),
                               quiet = Samples(dir + "quiet.wav");
    ASSERT_EQ(plain.size(), quiet.size());
    // A frame is 16 ms: 1411.2 samples of stereo at 44.1 kHz.
    const auto at = [](int frame) { return static_cast<size_t>(frame * 705.6) * 2; };
    ASSERT_EQ(plain.size(), at(400));
    // Up to the pause the two are the same.
    EXPECT_TRUE(std::equal(plain.begin(), plain.begin() + at(60), quiet.begin()));
    EXPECT_GT(Loudest(plain, at(260)), 1000);
    EXPECT_EQ(Loudest(quiet, at(260)), 0);
}
