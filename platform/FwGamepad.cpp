#include "platform/FwGamepad.h"

#include <cmath>

namespace fw {

namespace {

float Shaped(float v)
{
    const float a = std::fabs(v);
    if (a <= kLookDeadZone) return 0;
    const float t = std::fmin((a - kLookDeadZone) / (1 - kLookDeadZone), 1.0f);
    return std::copysign(t * t, v);
}

int Whole(float& carry, float add)
{
    carry += add;
    const float whole = std::trunc(carry);
    carry -= whole;
    return static_cast<int>(whole);
}

}  // namespace

uint32_t FwGamepadKeys(const FwGamepadState& pad)
{
    uint32_t keys = 0;
    if (pad.leftY < -kMoveDeadZone) keys |= KeyBit(kKeyW);
    if (pad.leftY > kMoveDeadZone) keys |= KeyBit(kKeyS);
    if (pad.leftX < -kMoveDeadZone) keys |= KeyBit(kKeyA);
    if (pad.leftX > kMoveDeadZone) keys |= KeyBit(kKeyD);
    if (pad.south) keys |= KeyBit(kKeySpace);
    if (pad.rightShoulder) keys |= KeyBit(kKeyLShift);
    if (pad.east) keys |= KeyBit(kKeyBack);
    if (pad.start) keys |= KeyBit(kKeyP);
    if (pad.up) keys |= KeyBit(kKeyUp);
    if (pad.down) keys |= KeyBit(kKeyDown);
    if (pad.left) keys |= KeyBit(kKeyLeft);
    if (pad.right) keys |= KeyBit(kKeyRight);
    return keys;
}

void FwGamepadLook(const FwGamepadState& pad, float carry[2], int& dx, int& dy)
{
    dx = Whole(carry[0], Shaped(pad.rightX) * kLookPixelsPerFrame);
    dy = Whole(carry[1], Shaped(pad.rightY) * kLookPixelsPerFrame);
}

}  // namespace fw
