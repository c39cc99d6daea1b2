#include "game/menus/C_MenuInput.h"

#include "platform/FwInput.h"

namespace fw {

namespace {

uint32_t HeldKeys()
{
    const FwInput& input = GetInput();
    uint32_t keys = 0;
    for (const auto& k : InputKeyNames())
        if (input.IsKeyHeld(k.key)) keys |= KeyBit(k.key);
    return keys;
}

}  // namespace

C_MenuKeys::C_MenuKeys() : m_held(HeldKeys())
{
    const FwInput& input = GetInput();
    m_lastX = input.PointerX();
    m_lastY = input.PointerY();
}

C_MenuInput C_MenuKeys::Read()
{
    const FwInput& input = GetInput();
    const uint32_t held = HeldKeys();
    const uint32_t pressed = held & ~m_held;
    const uint32_t arrows = KeyBit(kKeyUp) | KeyBit(kKeyDown) | KeyBit(kKeyLeft) |
                            KeyBit(kKeyRight) | KeyBit(kKeyW) | KeyBit(kKeyS) | KeyBit(kKeyA) |
                            KeyBit(kKeyD);
    // A held arrow steps again, as a text field's cursor does; not one held since the menu
    // opened.
    m_repeatable = (m_repeatable & held) | (pressed & arrows);
    uint32_t steps = pressed;
    if (m_repeatable != 0 && (held & arrows) == (m_held & arrows)) {
        ++m_heldFrames;
        if (m_heldFrames >= kRepeatWait && (m_heldFrames - kRepeatWait) % kRepeatEvery == 0)
            steps |= m_repeatable;
    } else {
        m_heldFrames = 0;
    }
    m_held = held;
    const auto on = [steps](std::initializer_list<FwKey> keys) {
        for (FwKey k : keys)
            if (steps & KeyBit(k)) return true;
        return false;
    };
    C_MenuInput in;
    in.up = on({kKeyUp, kKeyW});
    in.down = on({kKeyDown, kKeyS});
    in.left = on({kKeyLeft, kKeyA});
    in.right = on({kKeyRight, kKeyD});
    in.choose = on({kKeySpace, kKeyReturn});
    in.back = on({kKeyEscape, kKeyBack});
    in.pause = on({kKeyP});
    in.escape = on({kKeyEscape});
    in.options = on({kKeyO});
    in.click = on({kKeyClick});
    in.pointerX = input.PointerX();
    in.pointerY = input.PointerY();
    in.pointerMoved = in.pointerX != m_lastX || in.pointerY != m_lastY;
    m_lastX = in.pointerX;
    m_lastY = in.pointerY;
    return in;
}

}  // namespace fw
