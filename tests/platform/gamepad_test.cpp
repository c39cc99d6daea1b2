#include <gtest/gtest.h>

#include "platform/FwGamepad.h"

using namespace fw;

// The pad as keys: the stick past its dead zone is a key held, diagonals are two keys,
// the south button is Space and the right shoulder Left Shift, Start is P and the east button
// Back (so a pad never quits from the title), the d-pad the arrows; K and Escape have none.
TEST(Gamepad, SticksAndButtonsAreTheGamesKeys)
{
    struct Case {
        const char* name;
        FwGamepadState pad;
        uint32_t keys;
    } cases[] = {
        {"at rest", {}, 0},
        {"inside the dead zone", {0.25f, -0.25f}, 0},
        {"forward", {0, -1}, KeyBit(kKeyW)},
        {"back", {0, 0.8f}, KeyBit(kKeyS)},
        {"left", {-0.5f, 0}, KeyBit(kKeyA)},
        {"right", {0.5f, 0}, KeyBit(kKeyD)},
        {"forward right", {0.7f, -0.7f}, KeyBit(kKeyW) | KeyBit(kKeyD)},
        {"jump", {0, 0, 0, 0, true, false}, KeyBit(kKeySpace)},
        {"look at the goal", {0, 0, 0, 0, false, true}, KeyBit(kKeyLShift)},
        {"right stick only", {0, 0, 1, 1}, 0},
        {"pause", {0, 0, 0, 0, false, false, false, true}, KeyBit(kKeyP)},
        {"back in a menu", {0, 0, 0, 0, false, false, true}, KeyBit(kKeyBack)},
        {"d-pad up and left",
         {0, 0, 0, 0, false, false, false, false, true, false, true},
         KeyBit(kKeyUp) | KeyBit(kKeyLeft)},
    };
    for (const Case& c : cases) EXPECT_EQ(FwGamepadKeys(c.pad), c.keys) << c.name;
}

// The right stick is mouse motion: none in its dead zone, the full rate at the edge, and a
// slight push still turns the camera over a few frames.
TEST(Gamepad, RightStickTurnsTheCameraLikeTheMouse)
{
    float carry[2] = {0, 0};
    int dx = 0, dy = 0;
    FwGamepadLook({0, 0, 0.1f, -0.1f}, carry, dx, dy);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);
    FwGamepadLook({0, 0, 1, -1}, carry, dx, dy);
    EXPECT_EQ(dx, static_cast<int>(kLookPixelsPerFrame));
    EXPECT_EQ(dy, -static_cast<int>(kLookPixelsPerFrame));
    int total = 0;
    for (int frame = 0; frame < 60; ++frame) {
        FwGamepadLook({0, 0, 0.3f, 0}, carry, dx, dy);
        EXPECT_LE(dx, 1);
        total += dx;
    }
    EXPECT_GT(total, 5);
}
