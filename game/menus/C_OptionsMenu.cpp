/*
 * Builds the options menu from the saved settings and writes each changed row back to them. Rows()
 * turns the settings into rows whose values are list indices. Update() steps the menu and hands a
 * changed row to Apply(), which turns the index back into a setting, stores it and then passes it
 * on to the sound, window or renderer. The row order, the Row enum and the value tables must
 * agree, since only positions link them.
 */
#include "game/menus/C_OptionsMenu.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "app/C_Application.h"
#include "app/FwSettings.h"
#include "assets/FwGameSystem.h"
#include "platform/FwWindow.h"
#include "sound/FwSoundEffect.h"
#include "sound/FwSoundInstance.h"
#include "sound/FwSoundManager.h"

namespace fw {

// The settings keep the value itself, not its index, so Nearest() can still place a saved number
// after this list is edited.
const float C_OptionsMenu::kSensitivities[8] = {0.25f, 0.5f, 0.75f, 1.0f, 1.5f, 2.0f, 3.0f, 4.0f};
// Must keep the order of the labels in Rows(): index 2 shows "85%" and stores 0.85.
const float C_OptionsMenu::kScales[5] = {FwRunOptions::kRenderScaleAuto, 1.0f, 0.85f, 0.7f, 0.5f};

namespace {

// The order of the rows in Rows(), with the fullscreen row present.
enum Row { kMusic, kEffects, kSensitivity, kInvert, kFullscreen, kScale, kTimer, kGhost, kBack };

std::vector<std::string> Percentages()
{
    std::vector<std::string> values;
    // Eleven entries, so a volume of 70 sits at index 7 and an index times 10 gives the volume
    // back.
    for (int v = 0; v <= 100; v += 10) values.push_back(std::to_string(v) + "%");
    return values;
}

// The listed value nearest to one the settings file may hold between them.
template <size_t N>
int Nearest(const float (&values)[N], float v)
{
    // The strict comparison keeps the earlier entry on a tie: 1.25 lies as far from 1.0 as from
    // 1.5 and gives 1.0.
    int best = 0;
    for (int i = 1; i < static_cast<int>(N); ++i)
        if (std::fabs(values[i] - v) < std::fabs(values[best] - v)) best = i;
    return best;
}

std::vector<C_MenuItem> Rows(const FwSettings& s)
{
    std::vector<std::string> sensitivities;
    for (float v : C_OptionsMenu::kSensitivities) {
        char text[16];
        std::snprintf(text, sizeof text, "\u00D7%g", static_cast<double>(v));
        sensitivities.push_back(text);
    }
    // The volumes divide as whole numbers: a saved 75 selects index 7 and shows 70%, but stays 75
    // until the row is changed.
    std::vector<C_MenuItem> rows = {
        {"Music volume", Percentages(), s.musicVolume / 10},
        {"Effects volume", Percentages(), s.effectsVolume / 10},
        {"Mouse sensitivity", sensitivities,
         Nearest(C_OptionsMenu::kSensitivities, s.mouseSensitivity)},
        {"Invert vertical look", {"Off", "On"}, s.invertLook ? 1 : 0},
        {"Fullscreen", {"Off", "On"}, s.fullscreen ? 1 : 0},
        {"3D resolution",
         {"Auto", "100%", "85%", "70%", "50%"},
         Nearest(C_OptionsMenu::kScales, s.renderScale)},
        {"Stage timer", {"Off", "On"}, s.stageTimer ? 1 : 0},
        {"Ghost of the best run", {"Off", "On"}, s.ghost ? 1 : 0},
        {"Back", {}, 0},
    };
    // A page cannot leave its tab's size.
    if (!FwWindow::CanQuit()) rows.erase(rows.begin() + kFullscreen);
    return rows;
}

}  // namespace

C_OptionsMenu::C_OptionsMenu() : m_menu("options", "OPTIONS", Rows(GetPlayerSettings().Get()), 760)
{
    m_clickEffect = GetGameSystem()->GetSoundEffect("Data/Sound/Switch/SwitchSound.wav");
    m_click = m_clickEffect->CreateInstance(false);
    if (m_click) m_click->SetVolume(1.0f);
}

C_OptionsMenu::~C_OptionsMenu() = default;

bool C_OptionsMenu::Update(const C_MenuInput& in)
{
    const C_Menu::Result r = m_menu.Step(in);
    // Applied before the leaving test, so a change made in the frame that leaves is still kept.
    if (r.changed >= 0) Apply(r.changed);
    // Found by its label, because its index depends on whether the fullscreen row is there.
    // Renaming the row means changing both places.
    const bool backRow =
        r.chosen >= 0 && m_menu.Items()[static_cast<size_t>(r.chosen)].label == "Back";
    return !(r.back || in.pause || backRow);
}

void C_OptionsMenu::Apply(int row)
{
    // Rows after a left-out fullscreen row sit one higher.
    int kind = row;
    // Without the fullscreen row, "3D resolution" is row 4 and becomes 5, which is kScale. The
    // value below is still read by the unshifted row.
    if (!FwWindow::CanQuit() && kind >= kFullscreen) ++kind;
    const int value = m_menu.Item(row).value;
    FwPlayerSettings& player = GetPlayerSettings();
    FwSettings s = player.Get();
    FwSoundManager* sound = GetSoundManager();
    switch (kind) {
        case kMusic:
            s.musicVolume = value * 10;
            sound->m_musicGain = static_cast<float>(s.musicVolume) / 100;
            break;
        case kEffects:
            s.effectsVolume = value * 10;
            sound->m_effectsGain = static_cast<float>(s.effectsVolume) / 100;
            break;
        case kSensitivity:
            s.mouseSensitivity = kSensitivities[value];
            break;
        case kInvert:
            s.invertLook = value == 1;
            break;
        case kFullscreen:
            s.fullscreen = value == 1;
            break;
        case kScale:
            s.renderScale = kScales[value];
            break;
        case kTimer:
            s.stageTimer = value == 1;
            break;
        case kGhost:
            s.ghost = value == 1;
            break;
        default:
            // The Back row has no setting, so nothing is stored.
            return;
    }
    player.Change(s);
    // The effects come after the store: ApplyRenderScaleSetting() is passed no value, so the new
    // one has to be in the settings by then.
    switch (kind) {
        case kMusic:
        case kEffects:
            sound->ApplyLevels();
            // Heard at once, at the level just chosen.
            if (m_click) m_click->Play(false, true);
            break;
        case kFullscreen:
            GetApplication()->m_window.SetFullscreen(s.fullscreen);
            break;
        case kScale:
            GetApplication()->ApplyRenderScaleSetting();
            break;
        default:
            break;
    }
}

}  // namespace fw
