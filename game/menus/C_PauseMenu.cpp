#include "game/menus/C_PauseMenu.h"

#include "app/C_Application.h"
#include "app/FwTrace.h"
#include "game/menus/C_MenuView.h"
#include "game/menus/C_OptionsMenu.h"
#include "platform/FwInput.h"
#include "platform/FwWindow.h"
#include "sound/FwSoundManager.h"

namespace fw {

namespace {

std::vector<C_MenuItem> Rows()
{
    std::vector<C_MenuItem> rows = {
        {"Resume", {}, 0}, {"Restart stage", {}, 0}, {"Options", {}, 0}, {"Quit to title", {}, 0}};
    if (FwWindow::CanQuit()) rows.push_back({"Quit game", {}, 0});
    return rows;
}

}  // namespace

void WriteMenuTrace(FwTraceRecord& record, const C_Menu* menu)
{
    if (!menu) {
        record.AddNull("menu");
        return;
    }
    FwTraceRecord object;
    object.Add("name", menu->Name().c_str());
    object.Add("item", menu->SelectedLabel().c_str());
    record.Add("menu", object);
}

C_PauseMenu::C_PauseMenu() : m_menu("pause", "", Rows(), 520) {}

C_PauseMenu::~C_PauseMenu()
{
    if (m_paused) GetSoundManager()->ResumeEffects();
}

void C_PauseMenu::Pause()
{
    m_paused = true;
    m_menu.Select(0);
    m_options.reset();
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
    m_options.reset();
    GetSoundManager()->ResumeEffects();
    GetInput().SetPointerCaptured(true);
    m_keys = C_MenuKeys();
}

bool C_PauseMenu::Update()
{
    if (!m_paused) {
        const C_MenuInput in = m_keys.Read();
        if (in.back || in.pause || GetInput().PlayerLeft()) {
            Pause();
            return true;
        }
        return false;
    }
    const C_MenuInput in = m_keys.Read();
    if (m_options) {
        if (!m_options->Update(in)) m_options.reset();
        return true;
    }
    const C_Menu::Result r = m_menu.Step(in);
    if (r.back || in.pause) {
        // The frame that resumes is played: the game goes on at once.
        Resume();
        return false;
    }
    if (r.chosen < 0) return true;
    const std::string& label = m_menu.Items()[static_cast<size_t>(r.chosen)].label;
    if (label == "Resume") {
        Resume();
        return false;
    }
    if (label == "Options") {
        m_options = std::make_unique<C_OptionsMenu>();
    } else if (label == "Restart stage") {
        Resume();
        m_action = Action::Restart;
    } else if (label == "Quit to title") {
        Resume();
        m_action = Action::QuitToTitle;
    } else if (label == "Quit game") {
        GetApplication()->m_window.RequestClose();
    }
    return true;
}

C_PauseMenu::Action C_PauseMenu::TakeAction()
{
    const Action action = m_action;
    m_action = Action::None;
    return action;
}

void C_PauseMenu::Draw() const
{
    if (!m_paused || !m_view) return;
    if (m_options)
        m_view->Draw(m_options->Menu(), "");
    else
        m_view->Draw(m_menu, "PAUSED");
}

void C_PauseMenu::WriteTrace(FwTraceRecord& record) const
{
    record.Add("paused", m_paused);
    const C_Menu* menu = nullptr;
    if (m_paused) menu = m_options ? &m_options->Menu() : &m_menu;
    WriteMenuTrace(record, menu);
}

}  // namespace fw
