// The controls end to end: the game binary opens Options, then Controls, from the title, binds
// keys as a player would, keeps them in the profile's settings and plays by them.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "SceneRun.h"

namespace {

using fw::test::BuildTestData;
using fw::test::Json;
using fw::test::ReadText;
using fw::test::RunScript;
using fw::test::Trace;

Json Menu(const char* name, const std::string& item) { return {{"name", name}, {"item", item}}; }

// O opens the options; Up twice wraps to Controls (above Back); Return opens them.
const std::string kToControls =
    "0 none\n10 O\n11 none\n15 Up\n16 none\n20 Up\n21 none\n"
    "25 Return\n26 none\n";

TEST(Controls, ABindingIsChosenSwappedOnlyWhenConfirmedKeptAndPlayed)
{
    const std::string data = BuildTestData("controls", {"tests/data/levels/fan-wind.txt"});
    const std::string profile = fw::test::TestTemp() + "controls-profile";
    std::filesystem::create_directories(profile);
    std::ofstream(profile + "/settings.ini") << "music_volume = 40\n";
    const std::string args = "--renderer null --profile " + profile;

    // Down four times to Jump / kite, its key cell, then J.
    const Trace bind = RunScript(data,
                                 kToControls +
                                     "30 Down\n31 none\n35 Down\n36 none\n40 Down\n41 none\n"
                                     "45 Down\n46 none\n50 Return\n51 none\n55 J\n56 none\n",
                                 70, args);
    ASSERT_EQ(bind.Size(), 70u);
    EXPECT_EQ(bind[29]["menu"], Menu("controls", "Roll forward, Key: W"));
    EXPECT_EQ(bind[50]["menu"], Menu("controls", "Press a key for Jump / kite"));
    EXPECT_EQ(bind[60]["menu"], Menu("controls", "Jump / kite, Key: J"));
    std::string settings = ReadText(profile + "/settings.ini");
    EXPECT_NE(settings.find("\nkey_jump = J\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("music_volume = 40\n"), std::string::npos) << settings;
    EXPECT_EQ(settings.find("key_forward"), std::string::npos) << "unchanged: not written";

    // J for Roll forward: Jump has it, so Escape keeps both; J twice swaps them.
    const Trace swap = RunScript(data,
                                 kToControls +
                                     "30 Return\n31 none\n35 J\n36 none\n40 Escape\n41 none\n"
                                     "45 Return\n46 none\n50 J\n51 none\n55 J\n56 none\n",
                                 70, args);
    ASSERT_EQ(swap.Size(), 70u);
    EXPECT_EQ(swap[36]["menu"], Menu("controls", "J is used by Jump / kite"));
    EXPECT_EQ(swap[42]["menu"], Menu("controls", "Roll forward, Key: W"));
    EXPECT_EQ(swap[60]["menu"], Menu("controls", "Roll forward, Key: J"));
    settings = ReadText(profile + "/settings.ini");
    EXPECT_NE(settings.find("\nkey_forward = J\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("\nkey_jump = W\n"), std::string::npos) << settings;

    // A click on Jump / kite's pad cell (where the screen draws it), then the pad's X.
    const Trace pad = RunScript(data,
                                kToControls +
                                    "30 pointer 1008 326\n32 Click pointer 1008 326\n"
                                    "33 pointer 1008 326\n40 PadX\n41 none\n",
                                50, args);
    ASSERT_EQ(pad.Size(), 50u);
    EXPECT_EQ(pad[35]["menu"], Menu("controls", "Press a pad button for Jump / kite"));
    EXPECT_EQ(pad[45]["menu"], Menu("controls", "Jump / kite, Pad: X"));
    settings = ReadText(profile + "/settings.ini");
    EXPECT_NE(settings.find("\npad_jump = X\n"), std::string::npos) << settings;

    // The pause's options open the same screen: Down twice to Options, Up twice to Controls.
    const Trace paused = RunScript(data,
                                   "0 none\n20 Escape\n21 none\n25 Down\n26 none\n30 Down\n"
                                   "31 none\n35 Return\n36 none\n40 Up\n41 none\n45 Up\n"
                                   "46 none\n50 Return\n51 none\n",
                                   60, args + " --level 1");
    ASSERT_EQ(paused.Size(), 60u);
    EXPECT_EQ(paused[55]["menu"], Menu("controls", "Roll forward, Key: J"));
    EXPECT_EQ(paused[55]["paused"], true);

    // In play W jumps now and Space does not.
    const Trace play =
        RunScript(data, "0 none\n30 Space\n31 none\n60 W\n61 none\n", 90, args + " --level 1");
    ASSERT_EQ(play.Size(), 90u);
    EXPECT_EQ(play[40]["grounded"], true) << play.At(40);
    EXPECT_EQ(play[70]["grounded"], false) << play.At(70);
}

}  // namespace

// The board's name is typed on the options: Up three times from the first row wraps past Back
// and Controls to it.
TEST(Controls, ABoardNameIsTypedKeptOnlyWhenItIsOneAndCancelledByEscape)
{
    const std::string data = BuildTestData("board-name", {"tests/data/levels/fan-wind.txt"});
    const std::string profile = fw::test::TestTemp() + "board-name-profile";
    std::filesystem::create_directories(profile);
    const std::string args = "--renderer null --profile " + profile;
    const std::string toName =
        "0 none\n10 O\n11 none\n15 Up\n16 none\n20 Up\n21 none\n"
        "25 Up\n26 none\n30 Return\n31 none\n";

    // "ri" is too short: Return says why and typing goes on; Shift types capitals and _,
    // Backspace takes the last letter back.
    const Trace typed = RunScript(data,
                                  toName +
                                      "35 LeftShift R\n36 none\n37 I\n38 none\n40 Return\n"
                                      "41 none\n45 G\n46 none\n47 LeftShift -\n48 none\n"
                                      "49 X\n50 none\n51 Backspace\n52 none\n53 2\n54 none\n"
                                      "55 Space\n56 none\n57 .\n58 none\n60 Backspace\n"
                                      "61 none\n62 Return\n63 none\n",
                                  70, args);
    ASSERT_EQ(typed.Size(), 70u);
    EXPECT_EQ(typed[29]["menu"], Menu("options", "Board name"));
    EXPECT_EQ(typed[32]["menu"], Menu("options", "Board name: _"));
    EXPECT_EQ(typed[42]["menu"]["item"].get<std::string>().rfind("Board name: Ri_ (It needs 3", 0),
              0u)
        << typed[42]["menu"];
    // A name takes no full stop; a space last is taken back before Return.
    EXPECT_EQ(typed[59]["menu"], Menu("options", "Board name: Rig_2 _"));
    EXPECT_EQ(typed[65]["menu"], Menu("options", "Board name"));
    const std::string settings = ReadText(profile + "/settings.ini");
    EXPECT_NE(settings.find("\nboard_name = Rig_2\n"), std::string::npos) << settings;
    // Turning nothing on calls no board: the switch stays off.
    EXPECT_EQ(settings.find("board = on"), std::string::npos) << settings;

    // Escape leaves the name as it was (a letter without Shift is small).
    const Trace cancelled = RunScript(
        data, toName + "35 Backspace\n36 none\n37 Q\n38 none\n40 Escape\n41 none\n", 50, args);
    ASSERT_EQ(cancelled.Size(), 50u);
    EXPECT_EQ(cancelled[39]["menu"], Menu("options", "Board name: Rig_q_"));
    EXPECT_EQ(cancelled[45]["menu"], Menu("options", "Board name"));
    EXPECT_NE(ReadText(profile + "/settings.ini").find("\nboard_name = Rig_2\n"),
              std::string::npos);
}
