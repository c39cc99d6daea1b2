#pragma once
// What a menu hears in one frame: keys count on the frame they go down (and again while an
// arrow is held, after a short wait), so a key held from the game does not act in the menu.

#include <cstdint>

namespace fw {

struct C_MenuInput {
    bool up = false, down = false, left = false, right = false;
    bool choose = false;   // Space, Return, the pad's south button
    bool back = false;     // Escape, the pad's east button
    bool pause = false;    // P, the pad's Start
    bool escape = false;   // Escape alone: the title quits on it
    bool options = false;  // O: the title opens the options (so does the pad's Start)
    bool click = false;    // the left mouse button went down
    int pointerX = -1, pointerY = -1;
    bool pointerMoved = false;
};

class C_MenuKeys {
public:
    // Keys already down when a menu opens wait for their release.
    C_MenuKeys();
    C_MenuInput Read();

    static constexpr int kRepeatWait = 20, kRepeatEvery = 5;  // frames

private:
    uint32_t m_held = 0;
    uint32_t m_repeatable = 0;
    int m_heldFrames = 0;
    int m_lastX = -1, m_lastY = -1;
};

}  // namespace fw
