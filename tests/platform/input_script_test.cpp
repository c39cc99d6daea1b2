/*
 * Checks the text form of input: reading lines into events, replaying them through FwInput,
 * recording live input to a file and writing events back as lines. Parse turns text into events,
 * and Replay turns events into the state seen on each frame, which tests compare with the states
 * they expect. Other tests feed an FwInput focus changes, motion and pointer places between
 * BeginFrame and EndPump, then query it.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "platform/FwInput.h"

using namespace fw;

namespace {

// For text that must be valid. A failed parse marks the test as failed but does not stop it, so
// callers check the number of events before they index into them.
std::vector<FwInputEvent> Parse(const std::string& text)
{
    std::vector<FwInputEvent> events;
    std::string error;
    EXPECT_TRUE(ParseInputScript(text, "t.txt", events, error)) << error;
    return events;
}

// Steps a scripted input through frames 0..n-1 and returns the state seen at each.
std::vector<FwInputState> Replay(std::vector<FwInputEvent> events, int n)
{
    FwInput input;
    input.UseScript(std::move(events));
    std::vector<FwInputState> seen;
    for (int i = 0; i < n; ++i) {
        // No live keys are given between the two calls, so what is seen comes from the script
        // alone.
        input.BeginFrame();
        input.EndPump();
        FwInputState s = input.State();
        // Both coordinates are overwritten with -1, so comparing whole states covers keys, pad and
        // motion but not the pointer.
        s.pointerX = s.pointerY = -1;
        seen.push_back(s);
    }
    return seen;
}

}  // namespace

TEST(InputScript, StateHoldsFromItsFrameUntilTheNextLine)
{
    // The comment and the blank line give no events. Over seven frames, 0 and 1 are empty, 2 and 3
    // hold W and Space, 4 has Left Shift and the motion, and 5 and 6 are empty again.
    auto seen = Replay(Parse("# comment line\n"
                             "2 W Space   # trailing comment\n"
                             "\n"
                             "4 LShift mouse 5 -3\n"
                             "5 none\n"),
                       7);
    const FwInputState wSpace = FwInputState::Holding({kKeyW, kKeySpace});
    std::vector<FwInputState> expected = {
        {}, {}, wSpace, wSpace, FwInputState::Holding({kKeyLShift}, 5, -3), {}, {}};
    EXPECT_EQ(seen, expected);
}

// Every key a binding can use is written as SDL names it without spaces and reads back as
// itself, as do the pad's buttons; the older names still read.
TEST(InputScript, EveryKeyAndPadButtonHasAScriptName)
{
    for (const FwKeyInfo& k : KeyTable()) {
        const auto events = Parse("0 " + KeyScriptName(k.key) + "\n");
        ASSERT_EQ(events.size(), 1u) << k.name;
        // The whole state is compared, so a name that read as a second key or as a pad button
        // would fail too.
        EXPECT_EQ(events[0].state, FwInputState::Holding({k.key})) << k.name;
    }
    for (int b = 0; b < kPadButtonCount; ++b) {
        const auto events = Parse(std::string("0 Pad") + PadButtonName(FwPadButton(b)) + "\n");
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].state.pad, PadBit(FwPadButton(b)));
    }
    // Back is a word for the pad's B button and not for a key, so its row has kKeyNone and a pad
    // bit.
    struct Case {
        const char* word;
        FwKey key;
        uint32_t pad;
    } cases[] = {{"J", kKeyJ, 0},
                 {"F5", static_cast<FwKey>(62), 0},
                 {"LeftShift", kKeyLShift, 0},
                 {"LShift", kKeyLShift, 0},
                 {"KeypadEnter", kKeyKeypadEnter, 0},
                 {"Back", kKeyNone, PadBit(kPadB)}};
    for (const Case& c : cases) {
        const auto events = Parse(std::string("0 ") + c.word + "\n");
        ASSERT_EQ(events.size(), 1u) << c.word;
        // For a row without a key, this checks that Has(kKeyNone) is false.
        EXPECT_EQ(events[0].state.keys.Has(c.key), c.key != kKeyNone) << c.word;
        EXPECT_EQ(events[0].state.pad, c.pad) << c.word;
    }
    // Both LeftShift and LShift can be read, but only LShift is written.
    EXPECT_EQ(KeyScriptName(kKeyLShift), "LShift") << "older recordings keep their words";
    EXPECT_STREQ(KeyName(kKeyLShift), "Left Shift");
    EXPECT_EQ(KeyFromName("left shift"), kKeyLShift);
    EXPECT_EQ(KeyFromWebCode("ShiftLeft"), kKeyLShift);
    EXPECT_EQ(KeyFromWebCode("KeyJ"), kKeyJ);
}

TEST(InputScript, BadLinesAreReportedWithTheirLineNumber)
{
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"0 W\nx W\n", "t.txt:2: expected a frame number, found 'x'"},
        {"0 W\n\n3 Qx\n", "t.txt:3: unknown key 'Qx'"},
        {"0 PadZ\n", "t.txt:1: unknown key 'PadZ'"},
        {"5 W\n5 A\n", "t.txt:2: frame 5 is not after frame 5"},
        {"1 mouse 3\n", "t.txt:1: 'mouse' needs two whole numbers"},
        {"1 mouse 3 y\n", "t.txt:1: 'mouse' needs two whole numbers"},
        {"-1 W\n", "t.txt:1: expected a frame number"},
        {"1 none W\n", "t.txt:1: 'none' together with keys"},
        {"1 pointer 1280 5\n", "t.txt:1: 'pointer' needs a place on the 1280 x 720 picture"},
        {"1 pointer 3\n", "t.txt:1: 'pointer' needs a place"},
        {"1 Esc\n", "t.txt:1: unknown key 'Esc' (keys by their names without spaces"},
    };
    for (const Case& c : cases) {
        std::vector<FwInputEvent> events;
        std::string error;
        EXPECT_FALSE(ParseInputScript(c.text, "t.txt", events, error)) << c.text;
        // With a start position of 0, rfind can match only at the very beginning, so a row may
        // give just the first part of the message.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        // One bad line discards the good ones before it as well: "0 W" is valid in the first row,
        // yet no event is left.
        EXPECT_TRUE(events.empty());
    }
    std::vector<FwInputEvent> events;
    std::string error;
    EXPECT_FALSE(LoadInputScript("/nonexistent/script.txt", events, error));
    EXPECT_NE(error.find("/nonexistent/script.txt"), std::string::npos);
}

TEST(InputScript, ARecordingReplaysTheSameFrames)
{
    std::string path = testing::TempDir() + "recording.txt";
    using S = FwInputState;
    // The frames include two alike in a row, one with keys and motion together and, once the pad
    // is set below, one with pad buttons alone.
    std::vector<FwInputState> live = {
        {}, S::Holding({kKeyW}, 3),    S::Holding({kKeyW}, 3), S::Holding({kKeyW, kKeySpace}, 0, 1),
        {}, S::Holding({kKeyD}, -7, 2)};
    live[4].pad = PadBit(kPadStart) | PadBit(kPadLeftStickUp);
    {
        // The recording is stopped and this FwInput is gone before the file is read back.
        FwInput input;
        ASSERT_TRUE(input.StartRecording(path));
        for (const auto& s : live) {
            input.BeginFrame();
            input.SetLiveKeys(s.keys, s.pad);
            input.OnMouseMotion(s.mouseDx, s.mouseDy);
            input.EndPump();
        }
        input.StopRecording();
    }
    std::vector<FwInputEvent> events;
    std::string error;
    ASSERT_TRUE(LoadInputScript(path, events, error)) << error;
    // Replay runs as many frames as were recorded, so a state lasting too long or ending too soon
    // shows up as a difference.
    EXPECT_EQ(Replay(events, static_cast<int>(live.size())), live);
    std::remove(path.c_str());
}

// Losing focus drops keys and motion, and says for one frame that the player left (a stage
// pauses on it); a script never leaves, nor does a run being watched.
TEST(InputScript, FocusLossDropsKeysAndMotionAndTellsOnce)
{
    FwInput input;
    input.BeginFrame();
    // Focus goes before the keys, the pad and the motion arrive, so input that comes later in the
    // same frame has to be dropped too.
    input.OnFocusChanged(false);
    input.SetLiveKeys(FwInputState::Holding({kKeyW}).keys, PadBit(kPadA));
    input.OnMouseMotion(10, 10);
    input.EndPump();
    EXPECT_FALSE(input.HasFocus());
    EXPECT_FALSE(input.IsKeyHeld(kKeyW));
    EXPECT_EQ(input.Actions(), 0u);
    EXPECT_EQ(input.MouseDx(), 0);
    EXPECT_TRUE(input.PlayerLeft());
    // Focus has not come back, but no new loss is reported either, so PlayerLeft is false again.
    input.BeginFrame();
    input.EndPump();
    EXPECT_FALSE(input.PlayerLeft());

    FwInput scripted;
    scripted.UseScript(Parse("0 W\n"));
    scripted.BeginFrame();
    // The script is told of leaving in both ways, by lost focus and by OnPlayerLeft, and must
    // ignore both while keeping W held.
    scripted.OnFocusChanged(false);
    scripted.OnPlayerLeft();
    scripted.EndPump();
    EXPECT_FALSE(scripted.PlayerLeft());
    EXPECT_TRUE(scripted.IsKeyHeld(kKeyW));

    // A kept run being watched plays whole whatever the window does: its motion still turns
    // the camera with the focus gone.
    FwInput watching;
    watching.PlayOver({{0, ActionBit(FwAction::Forward), 5, -3}}, 10);
    watching.BeginFrame();
    watching.EndPump();
    // This is the run's second frame, which has no event of its own: Forward and the motion of 5
    // still come from the event at frame 0. HasFocus stays true although the focus was reported
    // lost.
    watching.BeginFrame();
    watching.OnFocusChanged(false);
    watching.EndPump();
    EXPECT_TRUE(watching.HasFocus());
    EXPECT_TRUE(watching.Held(FwAction::Forward));
    EXPECT_EQ(watching.MouseDx(), 5);
}

// The menus' keys and the pointer read from a script, and a line written back reads the same.
TEST(InputScript, MenuKeysAndThePointerReadAndWriteBack)
{
    // The pointer is put on the edges of the picture, x at its lowest and y on the last of 720
    // rows. On the second line none stands beside a pointer, which is allowed, while none beside a
    // key is an error.
    const auto events = Parse(
        "0 Escape P Up Down Left Right Return O Back Click pointer 0 719\n"
        "3 none pointer -1 -1\n");
    ASSERT_EQ(events.size(), 2u);
    FwInputState all = FwInputState::Holding(
        {kKeyEscape, kKeyP, kKeyUp, kKeyDown, kKeyLeft, kKeyRight, kKeyReturn, kKeyO, kKeyClick});
    // The fields are compared one by one because all holds only the keys, without the pad button
    // or the pointer.
    EXPECT_EQ(events[0].state.keys, all.keys);
    EXPECT_EQ(events[0].state.pad, PadBit(kPadB));
    EXPECT_EQ(events[0].state.pointerX, 0);
    EXPECT_EQ(events[0].state.pointerY, 719);
    EXPECT_EQ(events[1].state.pointerX, -1);
    for (const auto& e : events) {
        // Formatting and parsing again must give an equal state, pointer included, since these
        // states do not go through Replay.
        const auto back = Parse(FormatInputLine(e) + "\n");
        ASSERT_EQ(back.size(), 1u);
        EXPECT_EQ(back[0].state, e.state) << FormatInputLine(e);
    }
}

// The live pointer has a place only while it is not captured (menus; the camera captures it).
TEST(InputScript, TheLivePointerIsPlacedOnlyWhenFree)
{
    FwInput input;
    input.BeginFrame();
    input.OnPointer(300, 200);
    input.EndPump();
    EXPECT_EQ(input.PointerX(), 300);
    EXPECT_EQ(input.PointerY(), 200);
    // No new place is sent after the capture, so the -1 below shows that the old 300, 200 does not
    // linger.
    input.SetPointerCaptured(true);
    input.BeginFrame();
    input.EndPump();
    EXPECT_EQ(input.PointerX(), -1);
    input.SetPointerCaptured(false);
}
