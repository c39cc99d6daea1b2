/*
 * Turns the platform's held actions and pointer position into one frame's menu input. The
 * constructor records the state at opening, and Read compares the current state with what the
 * previous call stored. Repeat timing counts calls to Read, so it is meant to run once a frame.
 */
#include "game/menus/C_MenuInput.h"

#include "platform/FwInput.h"

namespace fw {

namespace {

uint32_t HeldActions() { return GetInput().Actions(); }

}  // namespace

C_MenuKeys::C_MenuKeys() : m_held(HeldActions())
{
    // Starting from the current position keeps the first Read from reporting a move the pointer
    // did not make.
    const FwInput& input = GetInput();
    m_lastX = input.PointerX();
    m_lastY = input.PointerY();
}

C_MenuInput C_MenuKeys::Read()
{
    const FwInput& input = GetInput();
    const uint32_t held = HeldActions();
    const uint32_t pressed = held & ~m_held;
    const uint32_t arrows = ActionBit(FwAction::MenuUp) | ActionBit(FwAction::MenuDown) |
                            ActionBit(FwAction::MenuLeft) | ActionBit(FwAction::MenuRight);
    // A held arrow steps again, as a text field's cursor does; not one held since the menu
    // opened.
    m_repeatable = (m_repeatable & held) | (pressed & arrows);
    uint32_t steps = pressed;
    // Any arrow going down or up restarts the wait. An arrow pressed at frame 0 steps then, again
    // at frame 20, and after that at 25, 30 and so on.
    if (m_repeatable != 0 && (held & arrows) == (m_held & arrows)) {
        ++m_heldFrames;
        if (m_heldFrames >= kRepeatWait && (m_heldFrames - kRepeatWait) % kRepeatEvery == 0)
            steps |= m_repeatable;
    } else {
        m_heldFrames = 0;
    }
    m_held = held;
    const auto on = [steps](FwAction a) { return (steps & ActionBit(a)) != 0; };
    C_MenuInput in;
    in.up = on(FwAction::MenuUp);
    in.down = on(FwAction::MenuDown);
    in.left = on(FwAction::MenuLeft);
    in.right = on(FwAction::MenuRight);
    in.choose = on(FwAction::MenuChoose);
    in.back = on(FwAction::MenuBack);
    in.pause = on(FwAction::Pause);
    in.escape = (steps & ActionBit(FwAction::MenuBack)) && GetInput().IsKeyHeld(kKeyEscape);
    in.options = on(FwAction::MenuOptions);
    in.click = on(FwAction::MenuClick);
    in.pointerX = input.PointerX();
    in.pointerY = input.PointerY();
    in.pointerMoved = in.pointerX != m_lastX || in.pointerY != m_lastY;
    m_lastX = in.pointerX;
    m_lastY = in.pointerY;
    return in;
}

}  // namespace fw
