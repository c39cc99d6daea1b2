/*
 * Turns keys and pad buttons into names and back, and holds the set of keys down at one time. One
 * table, built on first use, serves the lookups by key, by name and by browser code, each walking
 * it from the top, while pad buttons have an array of their own indexed by button. Names are
 * compared with case and spaces folded away, so what the naming functions give out can be read
 * back by the name lookups. An unknown key or name gives an empty string or the none value, not an
 * error.
 */
#include "platform/FwKeys.h"

#include <cctype>

namespace fw {

namespace {

// Letters in one case and no spaces: "left shift", "LeftShift" and "LEFT SHIFT" are one key.
std::string Folded(std::string_view name)
{
    // The cast to unsigned char is needed because tolower is undefined for a negative char, which
    // a byte of UTF-8 text may be. Only the space is dropped; a tab or a hyphen stays and keeps
    // the name from matching.
    std::string out;
    for (const char c : name)
        if (c != ' ') out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The place in this array is the button's number, so the order must be that of FwPadButton:
// "Start" stands at 6, as kPadStart does. A button added to the enum needs its name at the same
// place here; a name too few would leave a null pointer at the end, which the name lookup would
// then try to fold.
const char* const kPadNames[kPadButtonCount] = {"A",
                                                "B",
                                                "X",
                                                "Y",
                                                "Back",
                                                "Guide",
                                                "Start",
                                                "LeftStick",
                                                "RightStick",
                                                "LeftShoulder",
                                                "RightShoulder",
                                                "DpadUp",
                                                "DpadDown",
                                                "DpadLeft",
                                                "DpadRight",
                                                "LeftTrigger",
                                                "RightTrigger",
                                                "LeftStickUp",
                                                "LeftStickDown",
                                                "LeftStickLeft",
                                                "LeftStickRight"};

}  // namespace

void FwKeySet::Set(FwKey key, bool down)
{
    // Numbers outside 1 to 255 are ignored. Without the test, kKeyNone would be kept as if it were
    // a held key, and a larger or negative number would make the bitset throw.
    if (key > kKeyNone && key < kKeyLimit) m_bits.set(static_cast<size_t>(key), down);
}

bool FwKeySet::Has(FwKey key) const
{
    // The range is tested first, since test throws for a place outside the set. Asking for
    // kKeyNone is therefore allowed and gives false.
    return key > kKeyNone && key < kKeyLimit && m_bits.test(static_cast<size_t>(key));
}

FwKey FwKeySet::FirstNotIn(const FwKeySet& before) const
{
    // Keeps the keys down now that were not down before. With 4 and 44 held now and 44 held
    // before, just 4 is left, so a key kept down is not reported again. A key let go since does
    // not show up either.
    const std::bitset<kKeyLimit> fresh = m_bits & ~before.m_bits;
    // Most frames bring no new key, and this spares them the walk over the bits.
    if (fresh.none()) return kKeyNone;
    // The walk starts at 1 because Set does not let bit 0 in. Going upwards settles which of
    // several new keys is given: the mouse button, being 1, comes before any key of the keyboard.
    for (size_t i = 1; i < fresh.size(); ++i)
        if (fresh.test(i)) return static_cast<FwKey>(i);
    return kKeyNone;
}

// The table is made at the first call and lives until the program ends, so references to it and
// the name pointers in it may be kept. The order of the rows matters beyond lookup, as recordings
// follow it: a new key belongs at the end of the list, not among the first rows.
const std::vector<FwKeyInfo>& KeyTable()
{
    // By USB usage number, as SDL's scancodes; the keys scripts always had come first, in the
    // order recordings have always written them.
    static const std::vector<FwKeyInfo> table = {
        {static_cast<FwKey>(44), "Space", "Space"},
        {static_cast<FwKey>(26), "W", "KeyW"},
        {static_cast<FwKey>(4), "A", "KeyA"},
        {static_cast<FwKey>(22), "S", "KeyS"},
        {static_cast<FwKey>(7), "D", "KeyD"},
        {static_cast<FwKey>(14), "K", "KeyK"},
        {static_cast<FwKey>(225), "Left Shift", "ShiftLeft"},
        {static_cast<FwKey>(41), "Escape", "Escape"},
        {static_cast<FwKey>(19), "P", "KeyP"},
        {static_cast<FwKey>(82), "Up", "ArrowUp"},
        {static_cast<FwKey>(81), "Down", "ArrowDown"},
        {static_cast<FwKey>(80), "Left", "ArrowLeft"},
        {static_cast<FwKey>(79), "Right", "ArrowRight"},
        {static_cast<FwKey>(40), "Return", "Enter"},
        {static_cast<FwKey>(18), "O", "KeyO"},
        {static_cast<FwKey>(5), "B", "KeyB"},
        {static_cast<FwKey>(6), "C", "KeyC"},
        {static_cast<FwKey>(8), "E", "KeyE"},
        {static_cast<FwKey>(9), "F", "KeyF"},
        {static_cast<FwKey>(10), "G", "KeyG"},
        {static_cast<FwKey>(11), "H", "KeyH"},
        {static_cast<FwKey>(12), "I", "KeyI"},
        {static_cast<FwKey>(13), "J", "KeyJ"},
        {static_cast<FwKey>(15), "L", "KeyL"},
        {static_cast<FwKey>(16), "M", "KeyM"},
        {static_cast<FwKey>(17), "N", "KeyN"},
        {static_cast<FwKey>(20), "Q", "KeyQ"},
        {static_cast<FwKey>(21), "R", "KeyR"},
        {static_cast<FwKey>(23), "T", "KeyT"},
        {static_cast<FwKey>(24), "U", "KeyU"},
        {static_cast<FwKey>(25), "V", "KeyV"},
        {static_cast<FwKey>(27), "X", "KeyX"},
        {static_cast<FwKey>(28), "Y", "KeyY"},
        {static_cast<FwKey>(29), "Z", "KeyZ"},
        {static_cast<FwKey>(30), "1", "Digit1"},
        {static_cast<FwKey>(31), "2", "Digit2"},
        {static_cast<FwKey>(32), "3", "Digit3"},
        {static_cast<FwKey>(33), "4", "Digit4"},
        {static_cast<FwKey>(34), "5", "Digit5"},
        {static_cast<FwKey>(35), "6", "Digit6"},
        {static_cast<FwKey>(36), "7", "Digit7"},
        {static_cast<FwKey>(37), "8", "Digit8"},
        {static_cast<FwKey>(38), "9", "Digit9"},
        {static_cast<FwKey>(39), "0", "Digit0"},
        {static_cast<FwKey>(42), "Backspace", "Backspace"},
        {static_cast<FwKey>(43), "Tab", "Tab"},
        {static_cast<FwKey>(45), "-", "Minus"},
        {static_cast<FwKey>(46), "=", "Equal"},
        {static_cast<FwKey>(47), "[", "BracketLeft"},
        {static_cast<FwKey>(48), "]", "BracketRight"},
        {static_cast<FwKey>(49), "\\", "Backslash"},
        {static_cast<FwKey>(51), ";", "Semicolon"},
        {static_cast<FwKey>(52), "'", "Quote"},
        {static_cast<FwKey>(53), "`", "Backquote"},
        {static_cast<FwKey>(54), ",", "Comma"},
        {static_cast<FwKey>(55), ".", "Period"},
        {static_cast<FwKey>(56), "/", "Slash"},
        {static_cast<FwKey>(57), "CapsLock", "CapsLock"},
        {static_cast<FwKey>(58), "F1", "F1"},
        {static_cast<FwKey>(59), "F2", "F2"},
        {static_cast<FwKey>(60), "F3", "F3"},
        {static_cast<FwKey>(61), "F4", "F4"},
        {static_cast<FwKey>(62), "F5", "F5"},
        {static_cast<FwKey>(63), "F6", "F6"},
        {static_cast<FwKey>(64), "F7", "F7"},
        {static_cast<FwKey>(65), "F8", "F8"},
        {static_cast<FwKey>(66), "F9", "F9"},
        {static_cast<FwKey>(67), "F10", "F10"},
        {static_cast<FwKey>(68), "F11", "F11"},
        {static_cast<FwKey>(69), "F12", "F12"},
        {static_cast<FwKey>(70), "PrintScreen", "PrintScreen"},
        {static_cast<FwKey>(71), "ScrollLock", "ScrollLock"},
        {static_cast<FwKey>(72), "Pause", "Pause"},
        {static_cast<FwKey>(73), "Insert", "Insert"},
        {static_cast<FwKey>(74), "Home", "Home"},
        {static_cast<FwKey>(75), "PageUp", "PageUp"},
        {static_cast<FwKey>(76), "Delete", "Delete"},
        {static_cast<FwKey>(77), "End", "End"},
        {static_cast<FwKey>(78), "PageDown", "PageDown"},
        {static_cast<FwKey>(83), "Numlock", "NumLock"},
        {static_cast<FwKey>(84), "Keypad /", "NumpadDivide"},
        {static_cast<FwKey>(85), "Keypad *", "NumpadMultiply"},
        {static_cast<FwKey>(86), "Keypad -", "NumpadSubtract"},
        {static_cast<FwKey>(87), "Keypad +", "NumpadAdd"},
        {static_cast<FwKey>(88), "Keypad Enter", "NumpadEnter"},
        {static_cast<FwKey>(89), "Keypad 1", "Numpad1"},
        {static_cast<FwKey>(90), "Keypad 2", "Numpad2"},
        {static_cast<FwKey>(91), "Keypad 3", "Numpad3"},
        {static_cast<FwKey>(92), "Keypad 4", "Numpad4"},
        {static_cast<FwKey>(93), "Keypad 5", "Numpad5"},
        {static_cast<FwKey>(94), "Keypad 6", "Numpad6"},
        {static_cast<FwKey>(95), "Keypad 7", "Numpad7"},
        {static_cast<FwKey>(96), "Keypad 8", "Numpad8"},
        {static_cast<FwKey>(97), "Keypad 9", "Numpad9"},
        {static_cast<FwKey>(98), "Keypad 0", "Numpad0"},
        {static_cast<FwKey>(99), "Keypad .", "NumpadDecimal"},
        {static_cast<FwKey>(224), "Left Ctrl", "ControlLeft"},
        {static_cast<FwKey>(226), "Left Alt", "AltLeft"},
        {static_cast<FwKey>(227), "Left GUI", "MetaLeft"},
        {static_cast<FwKey>(228), "Right Ctrl", "ControlRight"},
        {static_cast<FwKey>(229), "Right Shift", "ShiftRight"},
        {static_cast<FwKey>(230), "Right Alt", "AltRight"},
        {static_cast<FwKey>(231), "Right GUI", "MetaRight"},
    };
    return table;
}

const char* KeyName(FwKey key)
{
    // The mouse button has no row in the table, so it is named here and matched by hand in
    // KeyFromName too; the two spellings must agree.
    if (key == kKeyClick) return "Click";
    for (const FwKeyInfo& k : KeyTable())
        if (k.key == key) return k.name;
    // An empty string and not null, because KeyScriptName builds a string_view from the result,
    // which null would break.
    return "";
}

FwKey KeyFromName(std::string_view name)
{
    const std::string folded = Folded(name);
    // A name that is empty or made of spaces alone names no key.
    if (folded.empty()) return kKeyNone;
    // The short script name folds to something no table row has, "Left Shift" being "leftshift",
    // so it needs its own test. Both spellings end at 225.
    if (folded == "lshift") return kKeyLShift;
    if (folded == "click") return kKeyClick;
    // Each row is folded anew for every call, which makes this a lookup for reading settings and
    // scripts rather than for each key in each frame.
    for (const FwKeyInfo& k : KeyTable())
        if (Folded(k.name) == folded) return k.key;
    return kKeyNone;
}

std::string KeyScriptName(FwKey key)
{
    // This must stay the spelling that KeyFromName takes as a special case, or a written script
    // could not be read back.
    if (key == kKeyLShift) return "LShift";
    std::string out;
    // "Keypad Enter" becomes "KeypadEnter", which KeyFromName folds to the same text as the
    // table's name. A key without a name gives an empty string.
    for (const char c : std::string_view(KeyName(key)))
        if (c != ' ') out += c;
    return out;
}

FwKey KeyFromWebCode(std::string_view code)
{
    // Codes are compared exactly, without folding: "ShiftLeft" gives 225, but "shiftleft" gives
    // kKeyNone. A row may have a null code, which has to be skipped before the comparison reads
    // it.
    for (const FwKeyInfo& k : KeyTable())
        if (k.webCode && code == k.webCode) return k.key;
    return kKeyNone;
}

const char* PadButtonName(FwPadButton button)
{
    // Guards the array at both ends: kPadNone is -1, and kPadButtonCount is one past the last
    // name.
    if (button <= kPadNone || button >= kPadButtonCount) return "";
    return kPadNames[button];
}

FwPadButton PadButtonFromName(std::string_view name)
{
    const std::string folded = Folded(name);
    // The place of the matching name is the button itself: "left stick up" folds to "leftstickup",
    // found at 17, which is kPadLeftStickUp. An empty name matches no entry and falls through to
    // kPadNone, so it needs no test of its own.
    for (int i = 0; i < kPadButtonCount; ++i)
        if (Folded(kPadNames[i]) == folded) return static_cast<FwPadButton>(i);
    return kPadNone;
}

}  // namespace fw
