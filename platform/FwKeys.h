#pragma once
// The keys and pad buttons the game knows, by one table for every platform: a key is named as
// SDL names it ("Left Shift"), written without spaces in input scripts ("LeftShift"), and the
// browser's key code for the same place on the keyboard ("ShiftLeft") finds it too.

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

// A physical key: its USB usage number, which is SDL's scancode. 0 is no key; 1 is the left
// mouse button, which menus read like a key.
enum FwKey : int {
    kKeyNone = 0,
    kKeyClick = 1,
    kKeyA = 4,
    kKeyD = 7,
    kKeyJ = 13,
    kKeyK = 14,
    kKeyO = 18,
    kKeyP = 19,
    kKeyS = 22,
    kKeyW = 26,
    kKeyReturn = 40,
    kKeyEscape = 41,
    kKeySpace = 44,
    kKeyF11 = 68,
    kKeyF12 = 69,
    kKeyRight = 79,
    kKeyLeft = 80,
    kKeyDown = 81,
    kKeyUp = 82,
    kKeyKeypadEnter = 88,
    kKeyLShift = 225,
};
constexpr int kKeyLimit = 256;

// The keys held in one frame.
class FwKeySet {
public:
    void Set(FwKey key, bool down = true);
    bool Has(FwKey key) const;
    bool Any() const { return m_bits.any(); }
    // The lowest key in this set and not in `before`, or kKeyNone.
    FwKey FirstNotIn(const FwKeySet& before) const;
    FwKeySet& operator|=(const FwKeySet& o)
    {
        m_bits |= o.m_bits;
        return *this;
    }
    bool operator==(const FwKeySet&) const = default;

private:
    std::bitset<kKeyLimit> m_bits;
};

// A pad button, or a direction of the left stick held past its dead zone (the stick plays as
// four buttons; the right stick turns the camera as the mouse does).
enum FwPadButton : int {
    kPadNone = -1,
    kPadA = 0,  // south: A on an Xbox pad, Cross on a PlayStation one
    kPadB,      // east
    kPadX,
    kPadY,
    kPadBack,
    kPadGuide,
    kPadStart,
    kPadLeftStick,
    kPadRightStick,
    kPadLeftShoulder,
    kPadRightShoulder,
    kPadDpadUp,
    kPadDpadDown,
    kPadDpadLeft,
    kPadDpadRight,
    kPadLeftTrigger,
    kPadRightTrigger,
    kPadLeftStickUp,
    kPadLeftStickDown,
    kPadLeftStickLeft,
    kPadLeftStickRight,
    kPadButtonCount
};
inline uint32_t PadBit(FwPadButton b) { return b == kPadNone ? 0u : 1u << b; }

struct FwKeyInfo {
    FwKey key;
    const char* name;     // SDL's, as settings write it
    const char* webCode;  // the browser's KeyboardEvent.code, or null
};
// Every key a binding or script may use, in the order a recording writes them.
const std::vector<FwKeyInfo>& KeyTable();
// SDL's name ("Left Shift"), or "" for a key not in the table.
const char* KeyName(FwKey key);
// A key by its name with or without spaces, in any case, or by the name scripts always used
// for it ("LShift"); kKeyNone when there is none.
FwKey KeyFromName(std::string_view name);
// The name an input script writes: SDL's without spaces, older scripts' where they had one.
std::string KeyScriptName(FwKey key);
FwKey KeyFromWebCode(std::string_view code);

// "A", "Start", "LeftStickUp", ...; "" for none.
const char* PadButtonName(FwPadButton button);
// By name in any case, or kPadNone.
FwPadButton PadButtonFromName(std::string_view name);

}  // namespace fw
