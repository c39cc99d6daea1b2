/*
 * Turns a controller's sticks and triggers into held button bits and whole pixels of mouse motion.
 * The caller keeps the carry array from frame to frame, one fraction for each axis.
 */
#include "platform/FwGamepad.h"

#include <cmath>

namespace fw {

namespace {

// A stick at 0.575 is half way from the dead zone to the edge: 0.5 squared is 0.25, which makes
// 3.5 pixels a frame.
float Shaped(float v)
{
    const float a = std::fabs(v);
    if (a <= kLookDeadZone) return 0;
    const float t = std::fmin((a - kLookDeadZone) / (1 - kLookDeadZone), 1.0f);
    return std::copysign(t * t, v);
}

// Adding 3.5 each frame gives 3, 4, 3, 4. Truncating towards zero treats both directions alike.
int Whole(float& carry, float add)
{
    carry += add;
    const float whole = std::trunc(carry);
    carry -= whole;
    return static_cast<int>(whole);
}

}  // namespace

uint32_t FwGamepadButtons(const FwGamepadState& pad)
{
    // The axes below decide these bits alone, so any the caller set are cleared first.
    uint32_t held = pad.buttons & ~(PadBit(kPadLeftTrigger) | PadBit(kPadRightTrigger) |
                                    PadBit(kPadLeftStickUp) | PadBit(kPadLeftStickDown) |
                                    PadBit(kPadLeftStickLeft) | PadBit(kPadLeftStickRight));
    if (pad.leftY < -kMoveDeadZone) held |= PadBit(kPadLeftStickUp);
    if (pad.leftY > kMoveDeadZone) held |= PadBit(kPadLeftStickDown);
    if (pad.leftX < -kMoveDeadZone) held |= PadBit(kPadLeftStickLeft);
    if (pad.leftX > kMoveDeadZone) held |= PadBit(kPadLeftStickRight);
    if (pad.leftTrigger >= kTriggerPressed) held |= PadBit(kPadLeftTrigger);
    if (pad.rightTrigger >= kTriggerPressed) held |= PadBit(kPadRightTrigger);
    return held;
}

void FwGamepadLook(const FwGamepadState& pad, float carry[2], int& dx, int& dy)
{
    dx = Whole(carry[0], Shaped(pad.rightX) * kLookPixelsPerFrame);
    dy = Whole(carry[1], Shaped(pad.rightY) * kLookPixelsPerFrame);
}

}  // namespace fw
