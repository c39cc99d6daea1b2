/*
 * Edits a copy of the player's bindings and writes it back to the settings after each change.
 * Update steps the menu or, once a cell is chosen, passes what is pressed to Offer until the wait
 * ends. Offer turns a press down, asks for it again or hands it to Take, which writes it and gives
 * the displaced key or button to its former user. Changes end in Keep, which saves the copy and
 * has Refresh rebuild the menu from it, so the cells follow what is stored.
 */
#include "game/menus/C_ControlsScreen.h"

#include <cctype>
#include <utility>

#include "app/FwSettings.h"
#include "game/menus/C_MenuStack.h"
#include "platform/FwInput.h"

namespace fw {

namespace {

// Row ids past the actions' own (an action's row has its number).
enum Row { kLookToggle = 100, kReset, kBack };

// The look_toggle setting, whose row this screen shows.
const FwSetting& LookToggle()
{
    // With no setting placed under Controls the table's first one stands in, so the table must not
    // be empty.
    for (const FwSetting& s : SettingsTable())
        if (s.place == FwSettingPlace::Controls) return s;
    return SettingsTable().front();
}

bool IsAction(int id)
{
    // The range is tested first because -1 (nothing chosen) and the ids from 100 up come here too.
    // kActionCount must not pass 100, or an action's row could share an id with kLookToggle.
    return id >= 0 && id < kActionCount && ActionInfo(FwAction(id)).rebindable;
}

// The keys kept in order: no gap before a key, no key twice.
void Tidy(FwBinding& b)
{
    // {none, F} and {F, F} both become {F, none}; two empty cells stay empty.
    if (b.keys[0] == kKeyNone) std::swap(b.keys[0], b.keys[1]);
    if (b.keys[0] == b.keys[1]) b.keys[1] = kKeyNone;
}

void PutKey(FwBinding& b, int slot, FwKey key)
{
    b.keys[static_cast<size_t>(slot)] = key;
    Tidy(b);
}

int SlotOf(const FwBinding& b, FwKey key)
{
    for (int i = 0; i < kKeysPerBinding; ++i)
        if (b.keys[static_cast<size_t>(i)] == key) return i;
    return -1;
}

}  // namespace

std::string C_ControlsScreen::Shown(FwKey key) { return key == kKeyNone ? "-" : KeyName(key); }

std::string C_ControlsScreen::Shown(FwPadButton pad)
{
    if (pad == kPadNone) return "-";
    // "RightShoulder" reads as "Right Shoulder".
    std::string shown;
    for (const char c : std::string(PadButtonName(pad))) {
        if (!shown.empty() && std::isupper(static_cast<unsigned char>(c))) shown += ' ';
        shown += c;
    }
    return shown;
}

C_ControlsScreen::C_ControlsScreen()
    : m_bindings(GetPlayerSettings().Get().bindings), m_menu("controls", "CONTROLS", {}, 1040, 12)
{
    Refresh();
}

void C_ControlsScreen::Refresh()
{
    std::vector<C_MenuItem> rows;
    for (const FwActionInfo& a : ActionTable()) {
        if (!a.rebindable) continue;
        C_MenuItem row{static_cast<int>(a.action), a.label};
        const FwBinding& b = m_bindings[a.action];
        row.cells = {Shown(b.keys[0]), Shown(b.keys[1]), Shown(b.pad)};
        rows.push_back(row);
    }
    const FwSetting& look = LookToggle();
    // The look row's value is worked out from the saved settings with this screen's bindings laid
    // over them.
    FwSettings s = GetPlayerSettings().Get();
    s.bindings = m_bindings;
    rows.push_back({kLookToggle, look.label, look.shown, look.shownOf(s)});
    rows.push_back({kReset, "Reset to defaults"});
    rows.push_back({kBack, "Back"});
    // Read before m_menu is replaced below, so a rebuild leaves the player on the same row and
    // cell.
    const int selected = m_menu.Selected();
    const int column = m_menu.Column();
    C_Menu menu("controls", "CONTROLS", rows, 1040, 12);
    menu.SetTitleHeight(84);
    menu.SetRowHeight(42);
    menu.SetFoot(34);
    menu.SetColumns({"Key", "Second key", "Pad"}, {500, 680, 860});
    menu.Select(selected);
    menu.SelectColumn(column);
    m_menu = std::move(menu);
}

void C_ControlsScreen::Keep()
{
    FwPlayerSettings& player = GetPlayerSettings();
    FwSettings s = player.Get();
    s.bindings = m_bindings;
    player.Change(s);
    Refresh();
}

void C_ControlsScreen::Update(const C_MenuInput& in, C_MenuStack& stack)
{
    // The menu gets no input during the wait, so a key that would steer it can be bound instead.
    if (m_waiting) {
        const FwInput& input = GetInput();
        Offer(input.PressedKey(), input.PressedPadButton());
        return;
    }
    const C_Menu::Result r = m_menu.Step(in);
    if (r.changed == kLookToggle) {
        FwSettings s = GetPlayerSettings().Get();
        LookToggle().choose(s, m_menu.Item(m_menu.RowOf(kLookToggle)).value);
        // Keep overwrites the saved bindings with m_bindings, so the new value must be copied
        // there first or it would be lost.
        m_bindings.lookToggle = s.bindings.lookToggle;
        Keep();
    }
    if (IsAction(r.chosen)) {
        m_waiting = true;
        m_action = FwAction(r.chosen);
        m_column = m_menu.Column();
        m_takenKey = kKeyNone;
        m_takenPad = kPadNone;
        m_note.clear();
    }
    if (r.chosen == kReset) {
        m_bindings = FwBindings::Defaults();
        Keep();
    }
    if (r.back || r.chosen == kBack) stack.Pop();
}

void C_ControlsScreen::Offer(FwKey key, FwPadButton pad)
{
    // The taken key and button can stay set: they are read only during a wait, and Update clears
    // them before the next one.
    const auto done = [this] {
        m_waiting = false;
        m_note.clear();
    };
    // Escape, a click or the pad's Back leave the binding as it was.
    if (key == kKeyEscape || key == kKeyClick || pad == kPadBack) return done();
    FwBinding& b = m_bindings[m_action];
    // With keys {A, B}, clearing the first cell leaves {B, none}, as Tidy closes the gap.
    if (key == KeyFromName("Backspace")) {
        // Clears the cell; an action keeps its last key.
        if (m_column == kPadColumn)
            b.pad = kPadNone;
        else if (b.keys[1] != kKeyNone)
            PutKey(b, m_column, kKeyNone);
        Keep();
        return done();
    }
    if (key != kKeyNone && !BindableKey(key)) {
        m_note = std::string(KeyName(key)) + " is the game's own: choose another key";
        return;
    }
    if (pad != kPadNone && !BindablePad(pad)) pad = kPadNone;
    if (key == kKeyNone && pad == kPadNone) return;
    // A key wins over a pad button pressed in the same frame.
    const FwAction other =
        key != kKeyNone ? m_bindings.UserOf(key, m_action) : m_bindings.UserOf(pad, m_action);
    const bool again =
        (key != kKeyNone && key == m_takenKey) || (pad != kPadNone && pad == m_takenPad);
    // Each used key replaces the one remembered, so F, G, F (both used elsewhere) still asks for F
    // again; only F, F swaps.
    if (other != FwAction::Count && !again) {
        m_takenKey = key;
        m_takenPad = key != kKeyNone ? kPadNone : pad;
        m_user = other;
        return;
    }
    Take(key, key != kKeyNone ? kPadNone : pad, other);
    done();
}

void C_ControlsScreen::Take(FwKey key, FwPadButton pad, FwAction other)
{
    FwBinding& b = m_bindings[m_action];
    if (pad != kPadNone) {
        // The other action gets this action's button in its place.
        if (other != FwAction::Count) m_bindings[other].pad = b.pad;
        b.pad = pad;
    } else {
        // A key goes in the chosen key cell (the pad's column: the first).
        const int slot = m_column == kPadColumn ? 0 : m_column;
        // Read before any cell is written, since both the other action and this one's own other
        // cell may receive it.
        const FwKey old = b.keys[static_cast<size_t>(slot)];
        if (other != FwAction::Count) {
            FwBinding& o = m_bindings[other];
            PutKey(o, SlotOf(o, key), old);
        }
        // Its own other cell holding the key gets the old one: the two cells swap.
        const int mine = SlotOf(b, key);
        // Written without Tidy on purpose. With {A, B} and B pressed for the first cell, the cells
        // are {A, A} for a moment; Tidy would drop the second A, while PutKey below makes it {B,
        // A}.
        if (mine >= 0) b.keys[static_cast<size_t>(mine)] = old;
        PutKey(b, slot, key);
    }
    Keep();
}

std::string C_ControlsScreen::Prompt() const
{
    // Needs a wait to have begun: until then m_action is Count, which is no action.
    const std::string label = ActionInfo(m_action).label;
    if (m_takenKey != kKeyNone || m_takenPad != kPadNone) {
        const std::string name = m_takenKey != kKeyNone ? Shown(m_takenKey) : Shown(m_takenPad);
        return name + " is used by " + ActionInfo(m_user).label;
    }
    return m_column == kPadColumn ? "Press a pad button for " + label : "Press a key for " + label;
}

void C_ControlsScreen::Draw(const C_MenuView& view) const
{
    view.Draw(m_menu, "");
    const C_Menu::Box panel = m_menu.Panel();
    // The text's y is 42 above the panel's bottom, inside the 34 high foot that Refresh sets,
    // which lies from 62 to 28 above it.
    view.DrawHint("Choose a cell to change it. Backspace clears it.", 640,
                  panel.y + panel.height - C_Menu::kPadding - 14, 26, 0.5f);
    if (!m_waiting) return;
    std::string second = "Escape or the pad's Back to cancel";
    if (m_takenKey != kKeyNone || m_takenPad != kPadNone)
        second = "Press it again to swap, Escape to cancel";
    else if (!m_note.empty())
        second = m_note;
    view.DrawNotice(Prompt(), second);
}

std::string C_ControlsScreen::TraceItem() const
{
    if (m_waiting) return Prompt();
    const int selected = m_menu.Selected();
    const C_MenuItem& item = m_menu.Items()[static_cast<size_t>(selected)];
    // The look, reset and back rows have no cells to index, so their label alone is traced.
    if (item.cells.empty()) return m_menu.SelectedLabel();
    const int column = m_menu.Column();
    return item.label + ", " + m_menu.Heads()[size_t(column)] + ": " + item.cells[size_t(column)];
}

}  // namespace fw
