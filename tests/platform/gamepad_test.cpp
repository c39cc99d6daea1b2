#include <gtest/gtest.h>

#include "platform/FwGamepad.h"

using namespace fw;

// The left stick past its dead zone is a direction held, diagonals are two; a trigger counts
// from half way; the real buttons are themselves.
TEST(Gamepad, SticksTriggersAndButtonsArePadButtons)
{
    const auto pad = [](float lx, float ly, uint32_t buttons = 0, float lt = 0) {
        FwGamepadState p;
        p.leftX = lx;
        p.leftY = ly;
        p.buttons = buttons;
        p.leftTrigger = lt;
        return p;
    };
    struct Case {
        const char* name;
        FwGamepadState pad;
        uint32_t held;
    } cases[] = {
        {"at rest", {}, 0},
        {"inside the dead zone", pad(0.25f, -0.25f), 0},
        {"forward", pad(0, -1), PadBit(kPadLeftStickUp)},
        {"back", pad(0, 0.8f), PadBit(kPadLeftStickDown)},
        {"forward right", pad(0.7f, -0.7f), PadBit(kPadLeftStickUp) | PadBit(kPadLeftStickRight)},
        {"south and start", pad(0, 0, PadBit(kPadA) | PadBit(kPadStart)),
         PadBit(kPadA) | PadBit(kPadStart)},
        {"a stick direction is the stick's to say", pad(0, 0, PadBit(kPadLeftStickUp)), 0},
        {"trigger short of half way", pad(0, 0, 0, 0.4f), 0},
        {"trigger half way", pad(0, 0, 0, 0.5f), PadBit(kPadLeftTrigger)},
    };
    for (const Case& c : cases) EXPECT_EQ(FwGamepadButtons(c.pad), c.held) << c.name;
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
