/*
 * Keeps the open screens as a stack and passes input, drawing and tracing to the top one. A screen
 * may leave from inside its own Update, so it is moved to m_gone and destroyed after that call
 * returns. Requests to the host wait in m_outcome until it takes them.
 */
#include "game/menus/C_MenuStack.h"

#include <utility>

#include "app/FwTrace.h"

namespace fw {

namespace {

void WriteMenu(FwTraceRecord& record, const std::string& name, const std::string& item)
{
    FwTraceRecord object;
    object.Add("name", name.c_str());
    object.Add("item", item.c_str());
    record.Add("menu", object);
}

}  // namespace

void WriteMenuTrace(FwTraceRecord& record, const C_Menu* menu)
{
    if (menu)
        WriteMenu(record, menu->Name(), menu->SelectedLabel());
    else
        record.AddNull("menu");
}

void C_MenuStack::Push(std::unique_ptr<C_MenuScreen> screen)
{
    m_screens.push_back(std::move(screen));
}

void C_MenuStack::Pop()
{
    if (m_screens.empty()) return;
    m_gone.push_back(std::move(m_screens.back()));
    m_screens.pop_back();
    // The uncovered screen is told at once, while the popped one still exists. Clear makes no such
    // call, since no screen comes back on top.
    if (!m_screens.empty()) m_screens.back()->Returned();
}

void C_MenuStack::Clear()
{
    while (!m_screens.empty()) {
        m_gone.push_back(std::move(m_screens.back()));
        m_screens.pop_back();
    }
}

void C_MenuStack::Update(const C_MenuInput& in)
{
    if (!m_screens.empty()) m_screens.back()->Update(in, *this);
    m_gone.clear();
}

void C_MenuStack::Draw(const C_MenuView& view) const
{
    if (!m_screens.empty()) m_screens.back()->Draw(view);
}

void C_MenuStack::WriteTrace(FwTraceRecord& record) const
{
    if (m_screens.empty()) {
        record.AddNull("menu");
        return;
    }
    const C_MenuScreen& top = *m_screens.back();
    WriteMenu(record, top.Menu().Name(), top.TraceItem());
}

C_MenuStack::Outcome C_MenuStack::TakeOutcome()
{
    const Outcome outcome = m_outcome;
    // Resetting to kind 0 hands a request to the host once.
    m_outcome = {};
    return outcome;
}

}  // namespace fw
