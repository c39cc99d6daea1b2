#pragma once
// The options: a row for each setting SettingsTable() puts on the options screen, then
// Controls and Back. Each change is kept in the player's settings and takes effect at once.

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

private:
    void Apply(int setting, int value);

    C_Menu m_menu;
    std::shared_ptr<FwSoundEffect> m_clickEffect;
    std::shared_ptr<FwSoundInstance> m_click;
};

}  // namespace fw
