#include "game/menus/C_OptionsScreen.h"

#include "app/C_Application.h"
#include "app/FwSettings.h"
#include "assets/FwGameSystem.h"
#include "game/menus/C_ControlsScreen.h"
#include "game/menus/C_MenuStack.h"
#include "platform/FwWindow.h"
#include "sound/FwSoundEffect.h"
#include "sound/FwSoundInstance.h"
#include "sound/FwSoundManager.h"

namespace fw {

namespace {

// Row ids past the settings' own (a setting's row has its place in SettingsTable()).
enum Row { kControls = 1000, kBack };

std::vector<C_MenuItem> Rows(const FwSettings& s)
{
    std::vector<C_MenuItem> rows;
    const std::vector<FwSetting>& table = SettingsTable();
    for (size_t i = 0; i < table.size(); ++i) {
        const FwSetting& setting = table[i];
        if (setting.place != FwSettingPlace::Options) continue;
        if (setting.desktopOnly && !FwWindow::CanQuit()) continue;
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
    const C_Menu::Result r = m_menu.Step(in);
    if (r.changed != C_Menu::kNone) Apply(r.changed, m_menu.Item(m_menu.RowOf(r.changed)).value);
    if (r.chosen == kControls) stack.Push(std::make_unique<C_ControlsScreen>());
    if (r.back || in.pause || r.chosen == kBack) stack.Pop();
}

void C_OptionsScreen::Apply(int setting, int value)
{
    const FwSetting& row = SettingsTable()[static_cast<size_t>(setting)];
    FwPlayerSettings& player = GetPlayerSettings();
    FwSettings s = player.Get();
    row.choose(s, value);
    player.Change(s);
    switch (row.effect) {
        case FwSettingEffect::SoundLevels: {
            FwSoundManager* sound = GetSoundManager();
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
        case FwSettingEffect::None:
            break;
    }
}

}  // namespace fw
