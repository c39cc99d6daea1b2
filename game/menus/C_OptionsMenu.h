#pragma once
// The options: each change is kept in the player's settings and takes effect at once.

#include <memory>

#include "game/menus/C_Menu.h"

namespace fw {

class FwSoundEffect;
class FwSoundInstance;

class C_OptionsMenu {
public:
    C_OptionsMenu();
    ~C_OptionsMenu();
    // False once the player has left it.
    bool Update(const C_MenuInput& in);
    const C_Menu& Menu() const { return m_menu; }

    // The values the rows step through.
    static const float kSensitivities[8];
    static const float kScales[5];

private:
    void Apply(int row);

    C_Menu m_menu;
    std::shared_ptr<FwSoundEffect> m_clickEffect;
    std::shared_ptr<FwSoundInstance> m_click;
};

}  // namespace fw
