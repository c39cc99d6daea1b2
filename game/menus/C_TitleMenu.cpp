#include "game/menus/C_TitleMenu.h"

#include <algorithm>

#include "game/menus/C_MenuView.h"
#include "game/menus/C_OptionsMenu.h"
#include "game/progress/C_StageRun.h"
#include "game/stage/C_LevelReader.h"
#include "platform/FwWindow.h"

namespace fw {

namespace {

std::vector<C_MenuItem> MainRows()
{
    std::vector<C_MenuItem> rows = {
        {"Continue", {}, 0}, {"Stage select", {}, 0}, {"New game", {}, 0}, {"Options", {}, 0}};
    if (FwWindow::CanQuit()) rows.push_back({"Quit", {}, 0});
    return rows;
}

// The stage to go on with: the first not cleared, or the last after a full clear.
int ContinueLevel()
{
    return std::min(GetPlayerProgress().FirstNotCleared(), C_TitleMenu::StageCount());
}

}  // namespace

int C_TitleMenu::StageCount() { return std::max(1, ReadLevelCount()); }

C_TitleMenu::C_TitleMenu(Opening opening) : m_main("title", "", MainRows(), 520)
{
    if (opening == Opening::StageSelect) {
        OpenStages(ContinueLevel() - 1);
        m_backCloses = false;
    } else if (opening == Opening::Options) {
        m_options = std::make_unique<C_OptionsMenu>();
        m_screen = Screen::Options;
        m_backCloses = true;
    }
}

C_TitleMenu::~C_TitleMenu() = default;

void C_TitleMenu::OpenStages(int selected)
{
    const FwPlayerProgress& progress = GetPlayerProgress();
    std::vector<C_MenuItem> rows;
    // Every stage up to the furthest cleared and the next: a damaged entry on the way costs
    // only its own stage.
    const int last = std::min(std::max(progress.FirstNotCleared(), progress.FurthestCleared() + 1),
                              StageCount());
    for (int level = 1; level <= last; ++level) {
        C_MenuItem row{ReadStageName(level), {}, 0};
        row.lead = std::to_string(level);
        // A best made on an earlier version of the stage is shown as such.
        if (progress.Best(level) >= 0)
            row.detail = C_StageRun::Format(progress.Best(level));
        else if (progress.EarlierBest(level) >= 0)
            row.detail = C_StageRun::Format(progress.EarlierBest(level)) + " (old)";
        rows.push_back(row);
    }
    rows.push_back({"Back", {}, 0});
    m_stages = std::make_unique<C_Menu>("stages", "STAGE SELECT", rows, 760, 8);
    m_stages->Select(std::clamp(selected, 0, static_cast<int>(rows.size()) - 1));
    m_screen = Screen::Stages;
}

void C_TitleMenu::OpenStage(int level)
{
    m_level = level;
    std::vector<C_MenuItem> rows = {{"Play", {}, 0}};
    if (GetPlayerProgress().LoadRun(level, m_run)) rows.push_back({"Watch best run", {}, 0});
    rows.push_back({"Back", {}, 0});
    m_stage = std::make_unique<C_Menu>("stage", ReadStageName(level), rows, 560);
    m_screen = Screen::Stage;
}

C_TitleMenu::Action C_TitleMenu::Update(const C_MenuInput& in)
{
    Action action;
    switch (m_screen) {
        case Screen::Options:
            if (!m_options->Update(in)) {
                m_options.reset();
                if (m_backCloses) return {Action::Closed, 0};
                m_screen = Screen::Main;
            }
            return action;
        case Screen::Stage: {
            const C_Menu::Result r = m_stage->Step(in);
            const std::string chosen =
                r.chosen >= 0 ? m_stage->Items()[static_cast<size_t>(r.chosen)].label : "";
            if (r.back || chosen == "Back") OpenStages(m_level - 1);
            if (chosen == "Play") return {Action::Play, m_level};
            if (chosen == "Watch best run") return {Action::Watch, m_level};
            return action;
        }
        case Screen::Stages: {
            const C_Menu::Result r = m_stages->Step(in);
            const int last = static_cast<int>(m_stages->Items().size()) - 1;
            if (r.back || r.chosen == last) {
                m_screen = Screen::Main;
                m_main.Select(1);
            } else if (r.chosen >= 0) {
                OpenStage(r.chosen + 1);
            }
            return action;
        }
        case Screen::Main:
            break;
    }
    const C_Menu::Result r = m_main.Step(in);
    if (r.back) return {Action::Closed, 0};
    if (r.chosen < 0) return action;
    const std::string& chosen = m_main.Items()[static_cast<size_t>(r.chosen)].label;
    if (chosen == "Continue") return {Action::Play, ContinueLevel()};
    if (chosen == "New game") return {Action::Play, 1};
    if (chosen == "Quit") return {Action::Quit, 0};
    if (chosen == "Stage select") OpenStages(ContinueLevel() - 1);
    if (chosen == "Options") {
        m_options = std::make_unique<C_OptionsMenu>();
        m_screen = Screen::Options;
    }
    return action;
}

const C_Menu& C_TitleMenu::Current() const
{
    switch (m_screen) {
        case Screen::Options:
            return m_options->Menu();
        case Screen::Stage:
            return *m_stage;
        case Screen::Stages:
            return *m_stages;
        case Screen::Main:
            break;
    }
    return m_main;
}

void C_TitleMenu::Draw(const C_MenuView& view) const { view.Draw(Current(), ""); }

}  // namespace fw
