#pragma once
// What the player does, whatever device does it. The input module turns keys and pad buttons
// into actions once a frame, through the player's bindings; the game reads only actions.

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/FwKeys.h"

namespace fw {

enum class FwAction : int {
    // Played: a kept run keeps these, with the mouse.
    Forward,
    Back,
    Left,
    Right,
    Jump,
    Look,
    // The player may bind these too.
    Pause,
    Screenshot,
    Fullscreen,
    // Fixed: a testing key, the prompts and the menus.
    Skip,     // K: the next stage, keeping nothing
    Proceed,  // Space at a prompt ("press space")
    MenuUp,
    MenuDown,
    MenuLeft,
    MenuRight,
    MenuChoose,
    MenuBack,
    MenuOptions,
    MenuClick,
    Count
};
constexpr int kActionCount = static_cast<int>(FwAction::Count);
constexpr int kPlayedActionCount = static_cast<int>(FwAction::Look) + 1;
constexpr int kKeysPerBinding = 2;
constexpr int kFixedKeys = 3;

inline uint32_t ActionBit(FwAction a) { return 1u << static_cast<int>(a); }
// The actions a kept run keeps.
constexpr uint32_t kPlayedActions = (1u << kPlayedActionCount) - 1;

struct FwActionInfo {
    FwAction action;
    const char* name;   // in settings (key_<name>, pad_<name>) and kept runs
    const char* label;  // on the controls screen
    bool rebindable;
    FwKey keys[kFixedKeys];  // the defaults; a rebindable action uses the first two
    FwPadButton pads[2];     // the defaults; a rebindable action uses the first
};
// Every action in FwAction's order.
const std::array<FwActionInfo, kActionCount>& ActionTable();
const FwActionInfo& ActionInfo(FwAction action);
// By name ("forward"), or false.
bool ActionFromName(std::string_view name, FwAction& action);

// The keys and button of one action.
struct FwBinding {
    std::array<FwKey, kFixedKeys> keys{kKeyNone, kKeyNone, kKeyNone};
    FwPadButton pad = kPadNone;
    FwPadButton pad2 = kPadNone;  // fixed actions only
    bool operator==(const FwBinding&) const = default;
};

struct FwBindings {
    std::array<FwBinding, kActionCount> of;
    // "Look at the stage" stays on from one press to the next instead of while held.
    bool lookToggle = false;

    // The designed game's keys and today's pad.
    static FwBindings Defaults();
    FwBinding& operator[](FwAction a) { return of[static_cast<size_t>(a)]; }
    const FwBinding& operator[](FwAction a) const { return of[static_cast<size_t>(a)]; }
    // The rebindable action other than `except` that has this key or button, or Count.
    FwAction UserOf(FwKey key, FwAction except = FwAction::Count) const;
    FwAction UserOf(FwPadButton pad, FwAction except = FwAction::Count) const;
    bool operator==(const FwBindings&) const = default;
};

// The actions a device state holds under the bindings (look as held, before any toggle).
uint32_t ActionsHeld(const FwBindings& bindings, const FwKeySet& keys, uint32_t pad);

}  // namespace fw
