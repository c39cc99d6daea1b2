/*
 * Keeps one table of the actions with their default keys and pad buttons, and turns held keys and
 * buttons into a bit mask of actions. Defaults copies the table into a set of bindings, the two
 * UserOf searches look through such a set for a clash, and ActionsHeld reads it to build the mask.
 * Nothing here keeps state between calls except the constant table.
 */
#include "platform/FwActions.h"

namespace fw {

// Rows must stand in the enum's order, because ActionInfo indexes by the enum's value and a
// swapped row would answer for the wrong action. The table is built on the first call and lives to
// the end of the program, so references to its rows stay good.
const std::array<FwActionInfo, kActionCount>& ActionTable()
{
    using A = FwAction;
    // The designed game's keys, and what a pad did before it had bindings of its own.
    static const std::array<FwActionInfo, kActionCount> table = {{
        {A::Forward, "forward", "Roll forward", true, {kKeyW}, {kPadLeftStickUp, kPadNone}},
        {A::Back, "back", "Roll back", true, {kKeyS}, {kPadLeftStickDown, kPadNone}},
        {A::Left, "left", "Roll left", true, {kKeyA}, {kPadLeftStickLeft, kPadNone}},
        {A::Right, "right", "Roll right", true, {kKeyD}, {kPadLeftStickRight, kPadNone}},
        {A::Jump, "jump", "Jump / kite", true, {kKeySpace}, {kPadA, kPadNone}},
        {A::Look, "look", "Look at the stage", true, {kKeyLShift}, {kPadRightShoulder, kPadNone}},
        {A::Pause, "pause", "Pause", true, {kKeyP}, {kPadStart, kPadNone}},
        {A::Screenshot, "screenshot", "Screenshot", true, {kKeyF12}, {kPadNone, kPadNone}},
        {A::Fullscreen, "fullscreen", "Fullscreen", true, {kKeyF11}, {kPadNone, kPadNone}},
        {A::Skip, "skip", "Skip the stage", false, {kKeyK}, {kPadNone, kPadNone}},
        {A::Proceed, "proceed", "Go on", false, {kKeySpace}, {kPadA, kPadNone}},
        {A::MenuUp, "menu_up", "Menu up", false, {kKeyUp, kKeyW}, {kPadDpadUp, kPadLeftStickUp}},
        {A::MenuDown,
         "menu_down",
         "Menu down",
         false,
         {kKeyDown, kKeyS},
         {kPadDpadDown, kPadLeftStickDown}},
        {A::MenuLeft,
         "menu_left",
         "Menu left",
         false,
         {kKeyLeft, kKeyA},
         {kPadDpadLeft, kPadLeftStickLeft}},
        {A::MenuRight,
         "menu_right",
         "Menu right",
         false,
         {kKeyRight, kKeyD},
         {kPadDpadRight, kPadLeftStickRight}},
        {A::MenuChoose,
         "menu_choose",
         "Choose",
         false,
         {kKeySpace, kKeyReturn, kKeyKeypadEnter},
         {kPadA, kPadNone}},
        {A::MenuBack, "menu_back", "Back", false, {kKeyEscape}, {kPadB, kPadNone}},
        {A::MenuOptions, "menu_options", "Options", false, {kKeyO}, {kPadNone, kPadNone}},
        {A::MenuClick, "menu_click", "Click", false, {kKeyClick}, {kPadNone, kPadNone}},
    }};
    return table;
}

const FwActionInfo& ActionInfo(FwAction action)
{
    // There is no range check: Count, which UserOf gives when nobody has the key, must not be
    // passed in.
    return ActionTable()[static_cast<size_t>(action)];
}

// On false, action keeps the value it came with.
bool ActionFromName(std::string_view name, FwAction& action)
{
    for (const FwActionInfo& a : ActionTable())
        if (name == a.name) {
            action = a.action;
            return true;
        }
    return false;
}

FwBindings FwBindings::Defaults()
{
    FwBindings b;
    for (const FwActionInfo& a : ActionTable()) {
        FwBinding& to = b[a.action];
        for (int i = 0; i < kFixedKeys; ++i) to.keys[static_cast<size_t>(i)] = a.keys[i];
        to.pad = a.pads[0];
        to.pad2 = a.pads[1];
    }
    return b;
}

FwAction FwBindings::UserOf(FwKey key, FwAction except) const
{
    // Unused slots hold kKeyNone, so without this an empty slot would count as a clash.
    if (key == kKeyNone) return FwAction::Count;
    // Fixed actions are passed over, so a key may serve play and a menu at once. By default Space
    // is Jump's here, though Proceed and MenuChoose have it too; with Jump excepted the answer is
    // Count.
    for (const FwActionInfo& a : ActionTable()) {
        if (!a.rebindable || a.action == except) continue;
        for (FwKey k : (*this)[a.action].keys)
            if (k == key) return a.action;
    }
    return FwAction::Count;
}

FwAction FwBindings::UserOf(FwPadButton pad, FwAction except) const
{
    if (pad == kPadNone) return FwAction::Count;
    for (const FwActionInfo& a : ActionTable())
        if (a.rebindable && a.action != except && (*this)[a.action].pad == pad) return a.action;
    return FwAction::Count;
}

// Bit i stands for action i, as in ActionBit. One button can set several bits: under the defaults
// kPadA gives Jump, Proceed and MenuChoose together.
uint32_t ActionsHeld(const FwBindings& bindings, const FwKeySet& keys, uint32_t pad)
{
    uint32_t held = 0;
    for (int i = 0; i < kActionCount; ++i) {
        const FwBinding& b = bindings.of[static_cast<size_t>(i)];
        bool on = (pad & (PadBit(b.pad) | PadBit(b.pad2))) != 0;
        for (FwKey k : b.keys) on = on || keys.Has(k);
        if (on) held |= 1u << i;
    }
    return held;
}

}  // namespace fw
