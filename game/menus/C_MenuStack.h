#pragma once
// The open menu screens, the top one in front: the title's and the pause's menus are each one
// of these. A screen opens another by pushing it and goes back by popping itself; what only
// the host can do (play a stage, resume) a screen asks for as an outcome, in the host's own
// numbers.

#include <memory>
#include <vector>

#include "game/menus/C_MenuScreen.h"

namespace fw {

class FwTraceRecord;

class C_MenuStack {
public:
    void Push(std::unique_ptr<C_MenuScreen> screen);
    // Leaves the top screen (it lives on until the frame's update is over).
    void Pop();
    void Clear();
    bool Empty() const { return m_screens.empty(); }
    const C_MenuScreen* Top() const { return m_screens.empty() ? nullptr : m_screens.back().get(); }

    // The top screen hears this frame's input.
    void Update(const C_MenuInput& in);
    void Draw(const C_MenuView& view) const;
    // "menu": null, or the top screen's name and item.
    void WriteTrace(FwTraceRecord& record) const;

    // What a screen asks of the host (0: nothing), with a number to go with it (a stage).
    struct Outcome {
        int kind = 0;
        int value = 0;
    };
    void Finish(int kind, int value = 0) { m_outcome = {kind, value}; }
    Outcome TakeOutcome();

private:
    std::vector<std::unique_ptr<C_MenuScreen>> m_screens;
    std::vector<std::unique_ptr<C_MenuScreen>> m_gone;
    Outcome m_outcome;
};

// Adds "menu": null, or the menu's name and its selected row's label.
void WriteMenuTrace(FwTraceRecord& record, const C_Menu* menu);

}  // namespace fw
