#pragma once
// A game controller as the input module reads it: its buttons as pad buttons, the left stick
// as four more (a direction past the dead zone), the triggers as buttons once pressed half
// way, and the right stick as mouse motion, so the camera turns as it does with a mouse. Only
// the input module's live state sees it; scripts and recordings name the buttons, so a game
// played on a pad replays exactly.

#include <cstdint>

#include "platform/FwKeys.h"

namespace fw {

struct FwGamepadState {
    float leftX = 0, leftY = 0;               // -1..1, y down as SDL reports it
    float rightX = 0, rightY = 0;             // -1..1
    float leftTrigger = 0, rightTrigger = 0;  // 0..1
    uint32_t buttons = 0;                     // PadBit of each real button held
};

constexpr float kMoveDeadZone = 0.3f;
constexpr float kLookDeadZone = 0.15f;
constexpr float kTriggerPressed = 0.5f;
constexpr float kLookPixelsPerFrame = 14.0f;  // full deflection: 3.5 degrees a frame

// The pad buttons held, the stick's directions and the triggers among them.
uint32_t FwGamepadButtons(const FwGamepadState& pad);
// Mouse motion for one frame from the right stick: the dead zone taken out, then squared
// for fine aim near the centre. Fractions are carried in `carry` so slow turns still turn.
void FwGamepadLook(const FwGamepadState& pad, float carry[2], int& dx, int& dy);

}  // namespace fw
