#pragma once
// A game controller played as the keyboard and mouse the game reads: the left stick is
// W/A/S/D, the south button Space, the right shoulder Left Shift, the right stick turns the
// camera as the mouse would; Start is P, the east button Back and the d-pad the arrow keys. Only
// the input module's live state sees it, so scripts and recordings keep describing keys and mouse,
// and a game played on a pad replays exactly.

#include <cstdint>

#include "platform/FwInput.h"

namespace fw {

struct FwGamepadState {
    float leftX = 0, leftY = 0;    // -1..1, y down as SDL reports it
    float rightX = 0, rightY = 0;  // -1..1
    bool south = false;            // A on an Xbox pad, Cross on a PlayStation one
    bool rightShoulder = false;
    bool east = false;                                           // B / Circle: back in a menu
    bool start = false;                                          // pauses and resumes
    bool up = false, down = false, left = false, right = false;  // the d-pad
};

constexpr float kMoveDeadZone = 0.3f;
constexpr float kLookDeadZone = 0.15f;
constexpr float kLookPixelsPerFrame = 14.0f;  // full deflection: 3.5 degrees a frame

// The keys a pad holds down.
uint32_t FwGamepadKeys(const FwGamepadState& pad);
// Mouse motion for one frame from the right stick: the dead zone taken out, then squared
// for fine aim near the centre. Fractions are carried in `carry` so slow turns still turn.
void FwGamepadLook(const FwGamepadState& pad, float carry[2], int& dx, int& dy);

}  // namespace fw
