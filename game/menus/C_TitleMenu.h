#pragma once
// The title's menus once a player has progress: Continue, Stage select (each cleared stage
// and the next, with its best time; Play or Watch best run), New game, Options, Quit.

#include <memory>
#include <string>

#include "game/menus/C_Menu.h"
#include "game/progress/FwProgress.h"

namespace fw {

class C_MenuView;
class C_OptionsMenu;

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
    const C_Menu& Current() const;

    // Stages the list has (level 1 even without one).
    static int StageCount();

private:
    enum class Screen { Main, Stages, Stage, Options };
    void OpenStages(int selected);
    void OpenStage(int level);

    Screen m_screen = Screen::Main;
    bool m_backCloses = false;  // opened straight on a screen: back leaves the menus
    C_Menu m_main;
    std::unique_ptr<C_Menu> m_stages, m_stage;
    std::unique_ptr<C_OptionsMenu> m_options;
    int m_level = 0;
    FwBestRun m_run;
};

}  // namespace fw
