/*
 * Checks how held keys and pad buttons become game actions, first through ActionsHeld on its own,
 * given bindings, keys and pad bits, then through an FwInput driven one frame at a time. Bits
 * builds the expected action masks. Frame feeds the FwInput in a fixed order, BeginFrame, then
 * SetLiveKeys, then EndPump, and the tests query it only after that. In the FwInput tests the
 * order of the frames matters, since what a frame reports depends on the ones before it.
 */
#include <gtest/gtest.h>

#include "platform/FwInput.h"

using namespace fw;

namespace {

// The actions are OR-ed together, so their order and repeats make no difference, and an empty list
// gives 0.
uint32_t Bits(std::initializer_list<FwAction> actions)
{
    uint32_t bits = 0;
    for (FwAction a : actions) bits |= ActionBit(a);
    return bits;
}

// One frame of live devices through an input module.
void Frame(FwInput& input, const std::vector<FwKey>& keys, uint32_t pad = 0)
{
    // The set starts empty on each call, so a key missing from the list is up in this frame; that
    // is how the tests release keys.
    FwKeySet held;
    for (FwKey k : keys) held.Set(k);
    input.BeginFrame();
    input.SetLiveKeys(held, pad);
    input.EndPump();
}

}  // namespace

// The designed keys, and a pad as it always played, give the actions they always did.
TEST(Actions, TheDefaultsAreTheDesignedKeysAndThePad)
{
    using A = FwAction;
    // A row gives the whole mask, so an extra action fails it just as a missing one does.
    struct Case {
        const char* name;
        FwInputState state;
        uint32_t actions;
    } cases[] = {
        {"nothing", {}, 0},
        {"W", FwInputState::Holding({kKeyW}), Bits({A::Forward, A::MenuUp})},
        {"Space", FwInputState::Holding({kKeySpace}), Bits({A::Jump, A::Proceed, A::MenuChoose})},
        {"Left Shift", FwInputState::Holding({kKeyLShift}), Bits({A::Look})},
        {"K", FwInputState::Holding({kKeyK}), Bits({A::Skip})},
        {"Escape", FwInputState::Holding({kKeyEscape}), Bits({A::MenuBack})},
        {"P", FwInputState::Holding({kKeyP}), Bits({A::Pause})},
        {"keypad Enter", FwInputState::Holding({kKeyKeypadEnter}), Bits({A::MenuChoose})},
        {"F12", FwInputState::Holding({kKeyF12}), Bits({A::Screenshot})},
        {"J is nothing", FwInputState::Holding({kKeyJ}), 0},
    };
    const FwBindings defaults = FwBindings::Defaults();
    for (const Case& c : cases)
        EXPECT_EQ(ActionsHeld(defaults, c.state.keys, c.state.pad), c.actions) << c.name;
    struct PadCase {
        FwPadButton button;
        uint32_t actions;
    } pads[] = {
        {kPadA, Bits({A::Jump, A::Proceed, A::MenuChoose})},
        {kPadB, Bits({A::MenuBack})},
        {kPadStart, Bits({A::Pause})},
        {kPadRightShoulder, Bits({A::Look})},
        {kPadLeftStickUp, Bits({A::Forward, A::MenuUp})},
        {kPadDpadUp, Bits({A::MenuUp})},
        {kPadY, 0},
    };
    // No key is held here, so the mask can only come from the pad binding.
    for (const PadCase& p : pads)
        EXPECT_EQ(ActionsHeld(defaults, {}, PadBit(p.button)), p.actions)
            << PadButtonName(p.button);
}

// A rebound action follows its new keys only; what else used the old key keeps it.
TEST(Actions, BindingsMoveAnActionToOtherKeys)
{
    FwBindings b = FwBindings::Defaults();
    // Left Shift is also Look's default key, so it is now shared by two actions, which the UserOf
    // checks below rely on. kKeyNone fills the slot that is not used.
    b[FwAction::Jump].keys = {kKeyJ, kKeyLShift, kKeyNone};
    b[FwAction::Jump].pad = kPadX;
    // Only the Jump bit is kept, so other actions on the same key cannot make a check pass: Space
    // still gives Proceed, yet held({kKeySpace}) is 0.
    const auto held = [&](std::initializer_list<FwKey> keys, uint32_t pad = 0) {
        return ActionsHeld(b, FwInputState::Holding(keys).keys, pad) & ActionBit(FwAction::Jump);
    };
    EXPECT_TRUE(held({kKeyJ}));
    EXPECT_TRUE(held({kKeyLShift}));
    EXPECT_FALSE(held({kKeySpace}));
    EXPECT_TRUE(held({}, PadBit(kPadX)));
    EXPECT_FALSE(held({}, PadBit(kPadA)));
    EXPECT_TRUE(ActionsHeld(b, FwInputState::Holding({kKeySpace}).keys, 0) &
                ActionBit(FwAction::Proceed));
    // The second argument is the action to leave out of the search: asking for Jump finds Look on
    // Left Shift, and asking for Look finds Jump.
    EXPECT_EQ(b.UserOf(kKeyLShift, FwAction::Jump), FwAction::Look);
    EXPECT_EQ(b.UserOf(kKeyLShift, FwAction::Look), FwAction::Jump);
    // Count is the answer for no user. K does give Skip by default, but UserOf does not report it.
    EXPECT_EQ(b.UserOf(kKeyK), FwAction::Count) << "the testing key is no player's binding";
    EXPECT_EQ(b.UserOf(kPadX), FwAction::Jump);
}

// Pressed and released count on one frame each; a toggled look stays on between presses.
TEST(Actions, PressesCountOnceAndALookCanBeToggled)
{
    FwInput input;
    Frame(input, {kKeyW});
    EXPECT_TRUE(input.Pressed(FwAction::Forward));
    // The same key in a second frame is still held but no longer newly pressed.
    Frame(input, {kKeyW});
    EXPECT_FALSE(input.Pressed(FwAction::Forward));
    EXPECT_TRUE(input.Held(FwAction::Forward));
    Frame(input, {});
    EXPECT_TRUE(input.Released(FwAction::Forward));

    FwBindings toggled = FwBindings::Defaults();
    toggled.lookToggle = true;
    input.SetBindings(toggled);
    // Each pair holds the keys of one frame and whether Look is on after it. The first press turns
    // it on, the release leaves it on, the second press turns it off, and the third leaves it on
    // for the check after the loop.
    const std::vector<std::pair<std::vector<FwKey>, bool>> frames = {
        {{kKeyLShift}, true}, {{}, true}, {{kKeyLShift}, false}, {{}, false}, {{kKeyLShift}, true}};
    for (const auto& [keys, on] : frames) {
        Frame(input, keys);
        EXPECT_EQ(input.Held(FwAction::Look), on);
    }
    input.SetBindings(FwBindings::Defaults());
    Frame(input, {});
    EXPECT_FALSE(input.Held(FwAction::Look)) << "held again once the toggle is off";
}

// A watched run's played actions and mouse stand in for the player's; the player's own
// Escape and Space still reach the game, and after the run nothing is played.
TEST(Actions, AWatchedRunPlaysItsActionsOverThePlayers)
{
    FwInput input;
    Frame(input, {});
    // The run lasts three frames: Forward, Jump and a motion of 4 from frame 0, then nothing from
    // frame 2. The four Frame calls below are its frames 0, 1 and 2 and the first one past its
    // end.
    input.PlayOver({{0, Bits({FwAction::Forward, FwAction::Jump}), 4, 0}, {2, 0, 0, 0}}, 3);
    // S would give Back, which is among the played actions, so the run replaces it; MenuBack from
    // Escape is not, so it passes through.
    Frame(input, {kKeyS, kKeyEscape});
    EXPECT_EQ(input.Actions() & kPlayedActions, Bits({FwAction::Forward, FwAction::Jump}));
    EXPECT_TRUE(input.Held(FwAction::MenuBack));
    EXPECT_EQ(input.MouseDx(), 4);
    // LiveActions still tells what the player's own keys ask for, here Back, while Actions shows
    // the run's.
    EXPECT_EQ(input.LiveActions() & kPlayedActions, Bits({FwAction::Back}));
    Frame(input, {kKeySpace});
    EXPECT_TRUE(input.Held(FwAction::Proceed));
    EXPECT_TRUE(input.Held(FwAction::Jump)) << "the run's jump, not the player's Space";
    // The run plays nothing on its last frame, and the Space held by the player must not fill the
    // gap with a Jump.
    Frame(input, {kKeySpace});
    EXPECT_EQ(input.Actions() & kPlayedActions, 0u);
    Frame(input, {kKeyW});
    EXPECT_EQ(input.Actions() & kPlayedActions, 0u) << "the run is over";
    EXPECT_EQ(input.MouseDx(), 0);
}

// A binding screen hears the key or button that went down this frame, once.
TEST(Actions, TheKeyOrButtonJustPressedIsHeardOnce)
{
    FwInput input;
    Frame(input, {kKeyW});
    EXPECT_EQ(input.PressedKey(), kKeyW);
    // W stays down from the frame before, so PressedKey has to pick J as the newcomer and not just
    // the first key held.
    Frame(input, {kKeyW, kKeyJ}, PadBit(kPadY));
    EXPECT_EQ(input.PressedKey(), kKeyJ);
    EXPECT_EQ(input.PressedPadButton(), kPadY);
    Frame(input, {kKeyW, kKeyJ}, PadBit(kPadY));
    EXPECT_EQ(input.PressedKey(), kKeyNone);
    EXPECT_EQ(input.PressedPadButton(), kPadNone);
}
