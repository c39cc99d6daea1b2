#pragma once
// The controls: each action a player may bind, with its two keys and its pad button. Choosing
// a cell waits for the next key or pad button (Escape, a click or the pad's Back cancels;
// Backspace clears the cell); one another action uses is named and taken only when it is
// pressed again, and then the two actions swap. Reset to defaults, and whether looking at the
// stage is held or toggled. Every change is kept in the settings at once.

#include <string>

#include "game/menus/C_MenuScreen.h"
#include "platform/FwActions.h"

namespace fw {

class C_ControlsScreen : public C_MenuScreen {
public:
    C_ControlsScreen();
    void Update(const C_MenuInput& in, C_MenuStack& stack) override;
    const C_Menu& Menu() const override { return m_menu; }
    void Draw(const C_MenuView& view) const override;
    // The row's label, the chosen cell's head and what it holds ("Jump / kite, Key: Space"),
    // or what the screen waits for.
    std::string TraceItem() const override;

    // How a cell shows a key or a pad button ("Left Shift", "Right Shoulder", "-" for none).
    static std::string Shown(FwKey key);
    static std::string Shown(FwPadButton pad);

private:
    static constexpr int kPadColumn = kKeysPerBinding;
    void Refresh();
    // A key or pad button pressed while waiting.
    void Offer(FwKey key, FwPadButton pad);
    void Take(FwKey key, FwPadButton pad, FwAction other);
    void Keep();
    std::string Prompt() const;

    FwBindings m_bindings;
    C_Menu m_menu;
    bool m_waiting = false;
    FwAction m_action = FwAction::Count;
    int m_column = 0;
    // A key or button pressed that another action uses: pressed again, they swap.
    FwKey m_takenKey = kKeyNone;
    FwPadButton m_takenPad = kPadNone;
    FwAction m_user = FwAction::Count;
    std::string m_note;  // why a key was not taken
};

}  // namespace fw
