#pragma once
// Pausing a stage: Escape, P, the pad's Start or the player turning away stops the game where
// it is; the picture stays, darkened, under the pause menu. The stage's scene asks it first
// each frame and stands still while it says so.

#include <memory>

#include "game/menus/C_MenuInput.h"
#include "game/menus/C_MenuStack.h"

namespace fw {

class C_MenuView;
class FwTraceRecord;

class C_PauseMenu {
public:
    enum class Action { None, Restart, QuitToTitle };

    C_PauseMenu();
    // Sounds paused with the game go on (or stay stopped, if their owners went).
    ~C_PauseMenu();

    // Once a frame before the game's update: true while the game must not advance.
    bool Update();
    // What the player chose this frame; the scene carries it out.
    Action TakeAction();
    bool Paused() const { return m_paused; }
    void Draw() const;
    // "paused" and "menu".
    void WriteTrace(FwTraceRecord& record) const;

private:
    void Pause();
    void Resume();

    bool m_paused = false;
    Action m_action = Action::None;
    C_MenuKeys m_keys;
    // The pause screen, and the options over it.
    C_MenuStack m_stack;
    std::unique_ptr<C_MenuView> m_view;
};

}  // namespace fw
