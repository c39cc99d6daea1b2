#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "platform/FwInput.h"

using namespace fw;

namespace {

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
        input.BeginFrame();
        input.EndPump();
        FwInputState s;
        for (const auto& k : InputKeyNames())
            if (input.IsKeyHeld(k.key)) s.keys |= KeyBit(k.key);
        s.mouseDx = input.MouseDx();
        s.mouseDy = input.MouseDy();
        seen.push_back(s);
    }
    return seen;
}

}  // namespace

TEST(InputScript, StateHoldsFromItsFrameUntilTheNextLine)
{
    auto seen = Replay(Parse("# comment line\n"
                             "2 W Space   # trailing comment\n"
                             "\n"
                             "4 LShift mouse 5 -3\n"
                             "5 none\n"),
                       7);
    uint32_t wSpace = KeyBit(kKeyW) | KeyBit(kKeySpace);
    std::vector<FwInputState> expected = {
        {}, {}, {wSpace, 0, 0}, {wSpace, 0, 0}, {KeyBit(kKeyLShift), 5, -3}, {}, {}};
    EXPECT_EQ(seen, expected);
}

TEST(InputScript, KeysAreTheGameKeyCodes)
{
    FwInput input;
    input.SetState({KeyBit(kKeyA) | KeyBit(kKeyK), 0, 0});
    EXPECT_TRUE(input.IsKeyHeld(0x41));
    EXPECT_TRUE(input.IsKeyHeld(0x4B));
    EXPECT_FALSE(input.IsKeyHeld(0x44));
    EXPECT_FALSE(input.IsKeyHeld(0x1B));  // not a game key
}

TEST(InputScript, BadLinesAreReportedWithTheirLineNumber)
{
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"0 W\nx W\n", "t.txt:2: expected a frame number, found 'x'"},
        {"0 W\n\n3 Q\n", "t.txt:3: unknown key 'Q'"},
        {"5 W\n5 A\n", "t.txt:2: frame 5 is not after frame 5"},
        {"1 mouse 3\n", "t.txt:1: 'mouse' needs two whole numbers"},
        {"1 mouse 3 y\n", "t.txt:1: 'mouse' needs two whole numbers"},
        {"-1 W\n", "t.txt:1: expected a frame number"},
        {"1 none W\n", "t.txt:1: 'none' together with keys"},
    };
    for (const Case& c : cases) {
        std::vector<FwInputEvent> events;
        std::string error;
        EXPECT_FALSE(ParseInputScript(c.text, "t.txt", events, error)) << c.text;
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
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
    std::vector<FwInputState> live = {
        {}, {KeyBit(kKeyW), 3, 0}, {KeyBit(kKeyW), 3, 0}, {KeyBit(kKeyW) | KeyBit(kKeySpace), 0, 1},
        {}, {KeyBit(kKeyD), -7, 2}};
    {
        FwInput input;
        ASSERT_TRUE(input.StartRecording(path));
        for (const auto& s : live) {
            input.BeginFrame();
            input.SetLiveKeys(s.keys);
            input.OnMouseMotion(s.mouseDx, s.mouseDy);
            input.EndPump();
        }
        input.StopRecording();
    }
    std::vector<FwInputEvent> events;
    std::string error;
    ASSERT_TRUE(LoadInputScript(path, events, error)) << error;
    EXPECT_EQ(Replay(events, static_cast<int>(live.size())), live);
    std::remove(path.c_str());
}

TEST(InputScript, FocusLossDropsKeysAndMotion)
{
    FwInput input;
    input.BeginFrame();
    input.OnFocusChanged(false);
    input.SetLiveKeys(KeyBit(kKeyW));
    input.OnMouseMotion(10, 10);
    input.EndPump();
    EXPECT_FALSE(input.HasFocus());
    EXPECT_FALSE(input.IsKeyHeld(kKeyW));
    EXPECT_EQ(input.MouseDx(), 0);
}
