#include "game/menus/C_TitleMenu.h"

#include <algorithm>

#include "game/board/FwBoard.h"
#include "game/menus/C_OptionsScreen.h"
#include "game/progress/C_StageRun.h"
#include "game/stage/C_LevelReader.h"
#include "platform/FwWindow.h"

namespace fw {

namespace {

using Action = C_TitleMenu::Action;

// The stage to go on with: the first not cleared, or the last after a full clear.
int ContinueLevel()
{
    return std::min(GetPlayerProgress().FirstNotCleared(), C_TitleMenu::StageCount());
}

// One stage: Play, Watch best run (when it has one kept), the world best's run and the one just
// above the player's to race or watch (when boards are on and they are downloaded), Back.
class C_StageScreen : public C_MenuScreen {
public:
    C_StageScreen(int level, FwBestRun& run)
        : m_run(run), m_level(level), m_menu("stage", ReadStageName(level), Rows(level, run), 560)
    {
    }
    const C_Menu& Menu() const override { return m_menu; }
    void Update(const C_MenuInput& in, C_MenuStack& stack) override
    {
        const C_Menu::Result r = m_menu.Step(in);
        if (r.back || r.chosen == kBack) stack.Pop();
        if (r.chosen == kPlay) {
            GetBoard().RaceNext(0);
            stack.Finish(Action::Play, m_level);
        }
        if (r.chosen == kWatch) {
            GetPlayerProgress().LoadRun(m_level, m_run);
            stack.Finish(Action::Watch, m_level);
        }
        if (r.chosen == kRaceWorld) {
            GetBoard().RaceNext(m_level);
            stack.Finish(Action::Play, m_level);
        }
        if (r.chosen == kWatchWorld && GetBoard().WorldBestRun(m_level, m_run))
            stack.Finish(Action::Watch, m_level);
        if (r.chosen == kRaceAbove) {
            GetBoard().RaceNext(m_level, FwRival::Above);
            stack.Finish(Action::Play, m_level);
        }
        if (r.chosen == kWatchAbove && GetBoard().AboveRun(m_level, m_run))
            stack.Finish(Action::Watch, m_level);
    }

private:
    enum Row { kPlay, kWatch, kRaceWorld, kWatchWorld, kRaceAbove, kWatchAbove, kBack };
    static std::vector<C_MenuItem> Rows(int level, FwBestRun& run)
    {
        std::vector<C_MenuItem> rows = {{kPlay, "Play"}};
        if (GetPlayerProgress().LoadRun(level, run)) rows.push_back({kWatch, "Watch best run"});
        FwBestRun world;
        if (GetBoard().WorldBestRun(level, world)) {
            rows.push_back({kRaceWorld, "Race the world best"});
            rows.push_back({kWatchWorld, "Watch the world best"});
        }
        if (GetBoard().AboveRun(level, world)) {
            rows.push_back({kRaceAbove, "Race the run above"});
            rows.push_back({kWatchAbove, "Watch the run above"});
        }
        rows.push_back({kBack, "Back"});
        return rows;
    }

    FwBestRun& m_run;
    int m_level;
    C_Menu m_menu;
};

// Every stage up to the furthest cleared and the next, with its best time, then Back. A row's
// id is its stage's number.
class C_StagesScreen : public C_MenuScreen {
public:
    C_StagesScreen(int level, FwBestRun& run)
        : m_run(run), m_menu(Open(level)), m_boardChanges(GetBoard().Changes())
    {
    }
    const C_Menu& Menu() const override { return m_menu; }
    void Update(const C_MenuInput& in, C_MenuStack& stack) override
    {
        // The board answered while the list is open: it shows what it said.
        if (GetBoard().Changes() != m_boardChanges) {
            m_boardChanges = GetBoard().Changes();
            m_menu = Open(m_menu.SelectedId());
        }
        const C_Menu::Result r = m_menu.Step(in);
        if (r.back || r.chosen == kBack)
            stack.Pop();
        else if (r.chosen != C_Menu::kNone)
            stack.Push(std::make_unique<C_StageScreen>(r.chosen, m_run));
    }
    // Back from a stage: the list is made again, on that stage.
    void Returned() override { m_menu = Open(m_menu.SelectedId()); }
    // The trace names the row and what it shows.
    std::string TraceItem() const override
    {
        const int i = m_menu.Selected();
        const std::string& detail = m_menu.Items()[static_cast<size_t>(i)].detail;
        if (!GetBoard().On() || detail.empty()) return m_menu.SelectedLabel();
        return m_menu.SelectedLabel() + ", " + detail;
    }

private:
    static constexpr int kBack = 0;
    static C_Menu Open(int level)
    {
        const FwPlayerProgress& progress = GetPlayerProgress();
        std::vector<C_MenuItem> rows;
        // A damaged entry on the way costs only its own stage.
        const int last =
            std::min(std::max(progress.FirstNotCleared(), progress.FurthestCleared() + 1),
                     C_TitleMenu::StageCount());
        for (int n = 1; n <= last; ++n) {
            C_MenuItem row{n, ReadStageName(n)};
            row.lead = std::to_string(n);
            // A best made on an earlier version of the stage is shown as such.
            if (progress.Best(n) >= 0)
                row.detail = C_StageRun::Format(progress.Best(n));
            else if (progress.EarlierBest(n) >= 0)
                row.detail = C_StageRun::Format(progress.EarlierBest(n)) + " (old)";
            // The world's best and the player's place beside the own best.
            FwBoardStanding standing;
            if (GetBoard().StandingOf(n, standing)) {
                std::string world;
                if (standing.rank > 0) world = "#" + std::to_string(standing.rank);
                if (standing.bestFrames > 0)
                    world += (world.empty() ? "" : "   ") + std::string("World ") +
                             C_StageRun::Format(standing.bestFrames) + " " + standing.bestName;
                row.detail = row.detail.empty() ? world : row.detail + "   " + world;
            }
            rows.push_back(row);
        }
        rows.push_back({kBack, "Back"});
        // Room for the world's best beside the own when boards are on.
        C_Menu menu("stages", "STAGE SELECT", rows, GetBoard().On() ? 1160 : 760, 8);
        menu.Select(std::clamp(level - 1, 0, static_cast<int>(rows.size()) - 1));
        return menu;
    }

    FwBestRun& m_run;
    C_Menu m_menu;
    uint64_t m_boardChanges;
};

// Continue, Stage select, New game, Options and, on the desktop, Quit.
class C_MainScreen : public C_MenuScreen {
public:
    enum Row { kContinue, kStageSelect, kNewGame, kOptions, kQuit };
    explicit C_MainScreen(FwBestRun& run) : m_run(run), m_menu("title", "", Rows(), 520) {}
    const C_Menu& Menu() const override { return m_menu; }
    void Update(const C_MenuInput& in, C_MenuStack& stack) override
    {
        const C_Menu::Result r = m_menu.Step(in);
        if (r.back) return stack.Pop();
        switch (r.chosen) {
            case kContinue:
                GetBoard().RaceNext(0);
                return stack.Finish(Action::Play, ContinueLevel());
            case kNewGame:
                GetBoard().RaceNext(0);
                return stack.Finish(Action::Play, 1);
            case kQuit:
                return stack.Finish(Action::Quit);
            case kStageSelect:
                return OpenStages(stack);
            case kOptions:
                return stack.Push(std::make_unique<C_OptionsScreen>());
            default:
                return;
        }
    }
    void OpenStages(C_MenuStack& stack)
    {
        // Back from the stage select lands on its row.
        m_menu.SelectId(kStageSelect);
        stack.Push(std::make_unique<C_StagesScreen>(ContinueLevel(), m_run));
    }

private:
    static std::vector<C_MenuItem> Rows()
    {
        std::vector<C_MenuItem> rows = {{kContinue, "Continue"},
                                        {kStageSelect, "Stage select"},
                                        {kNewGame, "New game"},
                                        {kOptions, "Options"}};
        if (FwWindow::CanQuit()) rows.push_back({kQuit, "Quit"});
        return rows;
    }

    FwBestRun& m_run;
    C_Menu m_menu;
};

}  // namespace

int C_TitleMenu::StageCount() { return std::max(1, ReadLevelCount()); }

C_TitleMenu::C_TitleMenu(Opening opening)
{
    // Opened straight on the options, leaving them leaves the menus.
    if (opening == Opening::Options) {
        m_stack.Push(std::make_unique<C_OptionsScreen>());
        return;
    }
    auto main = std::make_unique<C_MainScreen>(m_run);
    C_MainScreen& screen = *main;
    m_stack.Push(std::move(main));
    if (opening == Opening::StageSelect) screen.OpenStages(m_stack);
}

C_TitleMenu::~C_TitleMenu() = default;

C_TitleMenu::Action C_TitleMenu::Update(const C_MenuInput& in)
{
    m_stack.Update(in);
    const C_MenuStack::Outcome outcome = m_stack.TakeOutcome();
    if (outcome.kind != Action::None)
        return {static_cast<Action::Kind>(outcome.kind), outcome.value};
    if (m_stack.Empty()) return {Action::Closed, 0};
    return {};
}

void C_TitleMenu::Draw(const C_MenuView& view) const { m_stack.Draw(view); }

void C_TitleMenu::WriteTrace(FwTraceRecord& record) const { m_stack.WriteTrace(record); }

}  // namespace fw
