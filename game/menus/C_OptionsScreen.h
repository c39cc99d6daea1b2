#pragma once
// The options: a row for each setting SettingsTable() puts on the options screen, then
// Controls and Back. Each change is kept in the player's settings and takes effect at once.
// A typed setting (the board's name and address) is chosen to be typed: letters, digits and
// the row's own characters; Backspace takes one back, Return keeps it and Escape cancels. A
// pad picks the letters from a row on the screen.

#include <memory>

#include "game/menus/C_MenuScreen.h"

namespace fw {

class FwSoundEffect;
class FwSoundInstance;

class C_OptionsScreen : public C_MenuScreen {
public:
    C_OptionsScreen();
    ~C_OptionsScreen() override;
    void Update(const C_MenuInput& in, C_MenuStack& stack) override;
    const C_Menu& Menu() const override { return m_menu; }
    void Draw(const C_MenuView& view) const override;
    std::string TraceItem() const override;

private:
    void Apply(int setting, int value);
    void Type();
    // The characters a pad picks from for the row being typed.
    std::string PadLetters() const;

    // The setting being typed (-1: none), what is typed so far, the pad's letter, and why the
    // last Return did not keep it.
    int m_typing = -1;
    std::string m_typed;
    int m_padLetter = 0;
    bool m_padUsed = false;
    std::string m_note;

    C_Menu m_menu;
    std::shared_ptr<FwSoundEffect> m_clickEffect;
    std::shared_ptr<FwSoundInstance> m_click;
};

}  // namespace fw
