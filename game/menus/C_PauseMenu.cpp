/*
 * Runs the pause over a stage and tells the scene whether the game may advance. While playing,
 * C_PauseMenu::Update() watches for a reason to pause; while paused, it steps a stack of screens
 * with C_PauseScreen at the bottom. That screen ends by giving the stack an Outcome, which
 * Update() turns into a resume and, where needed, an action for the scene to fetch with
 * TakeAction(). Pause() and Resume() mirror each other: effects, pointer and key state change in
 * both.
 */
#include "game/menus/C_PauseMenu.h"

#include "app/C_Application.h"
#include "app/FwTrace.h"
#include "game/menus/C_MenuView.h"
#include "game/menus/C_OptionsScreen.h"
#include "platform/FwInput.h"
#include "platform/FwWindow.h"
#include "sound/FwSoundManager.h"

namespace fw {

namespace {

// What the pause screen asks of the pause.
enum Outcome { kStay, kResume, kRestart, kQuitToTitle };

// The bottom screen of the pause. It changes no pause state itself: it finishes the stack with an
// Outcome, and the owner acts on that.
class C_PauseScreen : public C_MenuScreen {
public:
    C_PauseScreen() : m_menu("pause", "", Rows(), 520) {}
    const C_Menu& Menu() const override { return m_menu; }
    std::string Heading() const override { return "PAUSED"; }

    void Update(const C_MenuInput& in, C_MenuStack& stack) override
    {
        const C_Menu::Result r = m_menu.Step(in);
        // The same press that opens the pause also ends it, whichever row is selected.
        if (r.back || in.pause) return stack.Finish(kResume);
        switch (r.chosen) {
            case kResumeRow:
                return stack.Finish(kResume);
            case kRestartRow:
                return stack.Finish(kRestart);
            case kOptionsRow:
                // No outcome is given here, so the game stays paused while the options are open
                // and this screen is there again when they pop.
                return stack.Push(std::make_unique<C_OptionsScreen>());
            case kQuitToTitleRow:
                return stack.Finish(kQuitToTitle);
            case kQuitGameRow:
                // Only asks the window to close; the pause stays up meanwhile.
                return GetApplication()->m_window.RequestClose();
            default:
                return;
        }
    }

private:
    enum Row { kResumeRow, kRestartRow, kOptionsRow, kQuitToTitleRow, kQuitGameRow };
    static std::vector<C_MenuItem> Rows()
    {
        std::vector<C_MenuItem> rows = {{kResumeRow, "Resume"},
                                        {kRestartRow, "Restart stage"},
                                        {kOptionsRow, "Options"},
                                        {kQuitToTitleRow, "Quit to title"}};
        if (FwWindow::CanQuit()) rows.push_back({kQuitGameRow, "Quit game"});
        return rows;
    }

    C_Menu m_menu;
};

}  // namespace

C_PauseMenu::C_PauseMenu() = default;

C_PauseMenu::~C_PauseMenu()
{
    // Covers a stage that goes away while paused; after Resume() the flag is already false.
    if (m_paused) GetSoundManager()->ResumeEffects();
}

void C_PauseMenu::Pause()
{
    m_paused = true;
    // Each pause starts from a fresh screen, so an earlier selection does not carry over.
    m_stack.Clear();
    m_stack.Push(std::make_unique<C_PauseScreen>());
    // Keys still down from the press that paused wait for their release.
    m_keys = C_MenuKeys();
    GetSoundManager()->PauseEffects();
    // The pointer comes back for the menu.
    GetInput().SetPointerCaptured(false);
    // Made on the first pause: a stage that is never paused loads nothing for it.
    if (!m_view) m_view = std::make_unique<C_MenuView>();
}

void C_PauseMenu::Resume()
{
    m_paused = false;
    m_stack.Clear();
    GetSoundManager()->ResumeEffects();
    GetInput().SetPointerCaptured(true);
    // New key state here as well, so the press that chose to resume is not taken as a new pause.
    m_keys = C_MenuKeys();
}

bool C_PauseMenu::Update()
{
    if (!m_paused) {
        const C_MenuInput in = m_keys.Read();
        // The pausing frame returns true, so the game already stands still in it.
        if (in.back || in.pause || GetInput().PlayerLeft()) {
            Pause();
            return true;
        }
        return false;
    }
    const C_MenuInput in = m_keys.Read();
    m_stack.Update(in);
    switch (m_stack.TakeOutcome().kind) {
        case kResume:
            // The frame that resumes is played: the game goes on at once.
            Resume();
            return false;
        case kRestart:
            // Resumed before the action is set, so the sounds and the captured pointer are back
            // when the scene restarts or leaves. Returning true holds the game for this frame.
            Resume();
            m_action = Action::Restart;
            return true;
        case kQuitToTitle:
            Resume();
            m_action = Action::QuitToTitle;
            return true;
        // No decision yet, or one this menu does not know: the pause goes on.
        default:
            return true;
    }
}

C_PauseMenu::Action C_PauseMenu::TakeAction()
{
    const Action action = m_action;
    // Cleared on reading, so one choice is carried out once.
    m_action = Action::None;
    return action;
}

void C_PauseMenu::Draw() const
{
    // There is no view until the first pause.
    if (!m_paused || !m_view) return;
    m_stack.Draw(*m_view);
}

void C_PauseMenu::WriteTrace(FwTraceRecord& record) const
{
    record.Add("paused", m_paused);
    // "menu" is written in both states, so a record has the same fields whether paused or not.
    if (m_paused)
        m_stack.WriteTrace(record);
    else
        record.AddNull("menu");
}

}  // namespace fw
