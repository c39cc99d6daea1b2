/*
 * Shows the settings as menu rows and edits them in two modes, told apart by m_typing. While it is
 * -1, Update() steps the menu, sends changes to Apply() and pushes or pops screens on the stack.
 * Once a typed row is picked, Type() takes the frames instead, reading keys and pad directly into
 * m_typed until the text is kept or dropped. A setting's row id is its index in SettingsTable(),
 * and both modes use it to find the functions that read, write and show the setting.
 */
#include "game/menus/C_OptionsScreen.h"

#include "app/C_Application.h"
#include "app/FwSettings.h"
#include "assets/FwGameSystem.h"
#include "game/board/FwBoard.h"
#include "game/menus/C_ControlsScreen.h"
#include "game/menus/C_MenuStack.h"
#include "platform/FwInput.h"
#include "platform/FwWindow.h"
#include "sound/FwSoundEffect.h"
#include "sound/FwSoundInstance.h"
#include "sound/FwSoundManager.h"

namespace fw {

namespace {

// Row ids past the settings' own (a setting's row has its place in SettingsTable()).
enum Row { kControls = 1000, kBack };

// A typed value as it is shown: the end of a long address.
std::string ShownText(const std::string& text, size_t longest = 24)
{
    if (text.empty()) return "-";
    // The result never exceeds the limit: 30 characters at a limit of 24 become "..." and the last
    // 21. The limit must be at least 3.
    return text.size() <= longest ? text : "..." + text.substr(text.size() - (longest - 3));
}

// On its row, beside the label: a plain address without its scheme, and shorter.
std::string RowText(const std::string& text)
{
    const std::string plain = "http://";
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    // Only the shown text is cut; the setting keeps its scheme.
    return ShownText(text.rfind(plain, 0) == 0 ? text.substr(plain.size()) : text, 16);
}

// The character a key types (US layout, as the physical keys are named), or 0.
char Typed(FwKey key, bool shift)
{
    const int k = static_cast<int>(key);
    // The letters' codes run in alphabetical order: key 6 gives 'a' + 2, which is 'c', or 'C' with
    // shift.
    if (k >= 4 && k <= 29) return static_cast<char>((shift ? 'A' : 'a') + (k - 4));
    // With shift held this row of digits types nothing, while the digits at 89 to 98 ignore shift.
    if (k >= 30 && k <= 38 && !shift) return static_cast<char>('1' + (k - 30));
    if (k >= 89 && k <= 97) return static_cast<char>('1' + (k - 89));
    if ((k == 39 && !shift) || k == 98) return '0';
    switch (k) {
        case 44:
            return ' ';
        case 45:
            return shift ? '_' : '-';
        case 51:
            return shift ? ':' : 0;
        case 55:
        case 99:
            return '.';
        case 56:
            return '/';
        default:
            return 0;
    }
}

std::vector<C_MenuItem> Rows(const FwSettings& s)
{
    std::vector<C_MenuItem> rows;
    const std::vector<FwSetting>& table = SettingsTable();
    // Skipped settings still use up their index, so an id is not a row's position; RowOf() is
    // needed to get from one to the other.
    for (size_t i = 0; i < table.size(); ++i) {
        const FwSetting& setting = table[i];
        if (setting.place != FwSettingPlace::Options) continue;
        if (setting.desktopOnly && !FwWindow::CanQuit()) continue;
        if (!setting.typed.empty()) {
            // A typed row carries its text as its single value, at index 0.
            rows.push_back({static_cast<int>(i), setting.label, {RowText(setting.write(s))}, 0});
            continue;
        }
        rows.push_back({static_cast<int>(i), setting.label, setting.shown, setting.shownOf(s)});
    }
    rows.push_back({kControls, "Controls"});
    rows.push_back({kBack, "Back"});
    return rows;
}

}  // namespace

C_OptionsScreen::C_OptionsScreen()
    : m_menu("options", "OPTIONS", Rows(GetPlayerSettings().Get()), 760, 10)
{
    m_menu.SetRowHeight(52);
    m_clickEffect = GetGameSystem()->GetSoundEffect("Data/Sound/Switch/SwitchSound.wav");
    m_click = m_clickEffect->CreateInstance(false);
    if (m_click) m_click->SetVolume(1.0f);
}

C_OptionsScreen::~C_OptionsScreen() = default;

void C_OptionsScreen::Update(const C_MenuInput& in, C_MenuStack& stack)
{
    // The menu is not stepped while typing, so typed keys cannot move the selection or leave the
    // screen.
    if (m_typing >= 0) return Type();
    const C_Menu::Result r = m_menu.Step(in);
    // A typed row is chosen (or clicked) to be typed into.
    int typed = r.changed;
    // A click on a row counts even if the menu reports no change for it.
    if (in.click && in.pointerX >= 0) {
        const int row = m_menu.RowAt(in.pointerX, in.pointerY);
        if (row >= 0) typed = m_menu.Item(row).id;
    }
    // The range test also drops "nothing changed" and the ids of Controls and Back, which are no
    // index into the table.
    if (typed >= 0 && typed < static_cast<int>(SettingsTable().size()) &&
        !SettingsTable()[static_cast<size_t>(typed)].typed.empty()) {
        m_typing = typed;
        // Editing starts from the whole stored text, not the shortened form on the row.
        m_typed = SettingsTable()[static_cast<size_t>(typed)].write(GetPlayerSettings().Get());
        m_padLetter = 0;
        m_padUsed = false;
        m_note.clear();
        // Leaves before the menu's other results are used, so the frame that starts typing neither
        // applies a value nor closes the screen.
        return;
    }
    if (r.changed != C_Menu::kNone) Apply(r.changed, m_menu.Item(m_menu.RowOf(r.changed)).value);
    if (r.chosen == kControls) stack.Push(std::make_unique<C_ControlsScreen>());
    if (r.back || in.pause || r.chosen == kBack) stack.Pop();
}

std::string C_OptionsScreen::PadLetters() const
{
    // These 62 characters come before the row's own, so the list is never empty and the
    // wrap-around in Type() never divides by zero.
    std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    return letters + SettingsTable()[static_cast<size_t>(m_typing)].typed;
}

void C_OptionsScreen::Type()
{
    const FwSetting& row = SettingsTable()[static_cast<size_t>(m_typing)];
    const FwInput& input = GetInput();
    const FwKey key = input.PressedKey();
    const FwPadButton pad = input.PressedPadButton();
    const auto stop = [this] {
        m_typing = -1;
        m_note.clear();
    };
    if (key == kKeyEscape || pad == kPadB) return stop();
    if (key == kKeyReturn || key == kKeyKeypadEnter || pad == kPadStart) {
        FwPlayerSettings& player = GetPlayerSettings();
        FwSettings s = player.Get();
        // The text is read into a copy. An empty answer means it was accepted; otherwise the
        // reason is shown, the stored settings stay as they were and typing goes on.
        const std::string why = row.read(m_typed, s);
        if (!why.empty()) {
            m_note = "It " + why;
            return;
        }
        player.Change(s);
        // The rows are built only in the constructor, so the new text is put in by hand. This has
        // to come before stop(), which sets m_typing to -1.
        m_menu.Item(m_menu.RowOf(m_typing)).values = {RowText(m_typed)};
        stop();
        GetBoard().Reconsider();
        return;
    }
    // The first pad button shows the pad's letters; it types nothing yet.
    if (pad != kPadNone && !m_padUsed) {
        m_padUsed = true;
        return;
    }
    const int count = static_cast<int>(PadLetters().size());
    // Adding count before the step back keeps the index from going negative: from 0 it wraps to
    // count - 1.
    if (pad == kPadDpadLeft || pad == kPadLeftStickLeft)
        m_padLetter = (m_padLetter + count - 1) % count;
    if (pad == kPadDpadRight || pad == kPadLeftStickRight) m_padLetter = (m_padLetter + 1) % count;
    char c = 0;
    if (pad == kPadA) c = PadLetters()[static_cast<size_t>(m_padLetter)];
    if (key == KeyFromName("Backspace") || pad == kPadX) {
        if (!m_typed.empty()) m_typed.pop_back();
        m_note.clear();
        return;
    }
    // A key pressed in the same frame replaces the letter picked by the pad.
    if (key != kKeyNone)
        c = Typed(key, input.IsKeyHeld(kKeyLShift) || input.IsKeyHeld(KeyFromName("Right Shift")));
    const bool takes = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       (c != 0 && row.typed.find(c) != std::string::npos);
    // A character that is not accepted, or one past the row's longest length, is dropped and
    // leaves the note standing.
    if (takes && m_typed.size() < row.longest) {
        m_typed += c;
        m_note.clear();
    }
}

void C_OptionsScreen::Draw(const C_MenuView& view) const
{
    view.Draw(m_menu, Heading());
    if (m_typing < 0) return;
    const FwSetting& row = SettingsTable()[static_cast<size_t>(m_typing)];
    std::string second = m_note.empty() ? "Return keeps it, Escape cancels (a pad: A)" : m_note;
    if (m_padUsed && m_note.empty()) {
        // The pad's letters: the chosen one between brackets, its neighbours around it.
        const std::string letters = PadLetters();
        const int count = static_cast<int>(letters.size());
        second.clear();
        for (int d = -5; d <= 5; ++d) {
            // Eleven letters are shown. At letter 0 the leftmost is count - 5, and adding count
            // keeps that sum positive.
            const char c = letters[static_cast<size_t>((m_padLetter + d + count) % count)];
            const std::string shown = c == ' ' ? "space" : std::string(1, c);
            second += d == 0 ? "[" + shown + "]  " : shown + "  ";
        }
        second += "  X erases, Start keeps";
    }
    // The underscore marks the typing position. ShownText() cuts from the front, so it stays in
    // sight in a long text.
    view.DrawNotice(row.label + ": " + ShownText(m_typed + "_"), second);
}

std::string C_OptionsScreen::TraceItem() const
{
    if (m_typing < 0) return m_menu.SelectedLabel();
    const std::string& label = SettingsTable()[static_cast<size_t>(m_typing)].label;
    return label + ": " + m_typed + "_" + (m_note.empty() ? "" : " (" + m_note + ")");
}

void C_OptionsScreen::Apply(int setting, int value)
{
    const FwSetting& row = SettingsTable()[static_cast<size_t>(setting)];
    FwPlayerSettings& player = GetPlayerSettings();
    FwSettings s = player.Get();
    // The row's own function turns the value index into the setting, again on a copy that is
    // stored whole before any effect runs.
    row.choose(s, value);
    player.Change(s);
    switch (row.effect) {
        case FwSettingEffect::SoundLevels: {
            FwSoundManager* sound = GetSoundManager();
            // Both gains are set whichever volume changed, so one effect serves both rows.
            sound->m_musicGain = static_cast<float>(s.musicVolume) / 100;
            sound->m_effectsGain = static_cast<float>(s.effectsVolume) / 100;
            sound->ApplyLevels();
            // Heard at once, at the level just chosen.
            if (m_click) m_click->Play(false, true);
            break;
        }
        case FwSettingEffect::Fullscreen:
            GetApplication()->m_window.SetFullscreen(s.fullscreen);
            break;
        case FwSettingEffect::RenderScale:
            GetApplication()->ApplyRenderScaleSetting();
            break;
        case FwSettingEffect::Board:
            GetBoard().Reconsider();
            break;
        case FwSettingEffect::None:
            break;
    }
}

}  // namespace fw
