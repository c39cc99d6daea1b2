#pragma once
// The title's menus once a player has progress: Continue, Stage select (each cleared stage
// and the next, with its best time; Play or Watch best run), New game, Options, Quit.

#include <memory>
#include <string>

#include "game/menus/C_MenuStack.h"
#include "game/progress/FwProgress.h"

namespace fw {

class C_MenuView;
class FwTraceRecord;

class C_TitleMenu {
public:
    enum class Opening { Main, StageSelect, Options };
    explicit C_TitleMenu(Opening opening);
    ~C_TitleMenu();

    struct Action {
        enum Kind { None, Play, Watch, Quit, Closed } kind = None;
        int level = 0;
    };
    Action Update(const C_MenuInput& in);
    // A watched run's keys, once Update has said Watch.
    const FwBestRun& WatchRun() const { return m_run; }
    void Draw(const C_MenuView& view) const;
    // "menu": the open screen's name and selected row.
    void WriteTrace(FwTraceRecord& record) const;

    // Stages the list has (level 1 even without one).
    static int StageCount();

private:
    C_MenuStack m_stack;
    FwBestRun m_run;
};

}  // namespace fw
