#pragma once
// One screen of the menus (the pause menu, the options, the stage select...): it owns its rows,
// acts on the ids of the rows chosen, and opens or leaves screens through the stack it is on.
// The title and the pause host the same screens, each on a C_MenuStack.

#include <string>

#include "game/menus/C_Menu.h"
#include "game/menus/C_MenuInput.h"
#include "game/menus/C_MenuView.h"

namespace fw {

class C_MenuStack;

class C_MenuScreen {
public:
    virtual ~C_MenuScreen() = default;
    // Each frame while it is on top.
    virtual void Update(const C_MenuInput& in, C_MenuStack& stack) = 0;
    // On top again: the screen it opened has been left.
    virtual void Returned() {}
    virtual const C_Menu& Menu() const = 0;
    // Above the panel (empty: nothing).
    virtual std::string Heading() const { return {}; }
    virtual void Draw(const C_MenuView& view) const { view.Draw(Menu(), Heading()); }
    // The trace's "item": the selected row's label as shown.
    virtual std::string TraceItem() const { return Menu().SelectedLabel(); }
};

}  // namespace fw
