#pragma once
// The choices a player makes that outlive a run, kept in settings.ini in their settings
// folder (or the --profile folder). Scripted and test runs keep to the defaults and touch no
// file unless --profile names one, so replays stay exact. With the defaults the game plays,
// sounds and looks exactly as designed.
//
// Every setting is one row of SettingsTable(): its key, its default, how its value is read
// and written, and its row on the options screen. The file's reader and writer, the defaults
// and the options screen all go through that table, so a new setting is one row there and one
// field here.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/FwRunOptions.h"
#include "platform/FwActions.h"
#include "platform/FwKeyValueFile.h"

namespace fw {

struct FwSettings {
    // The defaults: each setting as SettingsTable() gives it.
    FwSettings();

    int musicVolume{};  // percent, in steps of 10
    int effectsVolume{};
    float mouseSensitivity{};  // times the designed 0.25 degrees a pixel: 0.25 to 4
    bool invertLook{};
    bool fullscreen{};
    float renderScale{};  // FwRunOptions::kRenderScaleAuto, or 1, 0.85, 0.7, 0.5
    bool stageTimer{};    // the time in a corner while a stage is played
    bool ghost{};         // the best run raced as a ghost
    // A world board: off unless the player turns it on (then the game calls its address
    // only), and the name the player is known by there.
    bool board{};
    std::string boardUrl;
    std::string boardName;
    // The keys and pad buttons of the actions (the fixed ones as FwBindings::Defaults() has
    // them), and whether looking at the stage toggles.
    FwBindings bindings = FwBindings::Defaults();
};

// What the game must do at once when a setting changes, besides keeping it.
enum class FwSettingEffect { None, SoundLevels, Fullscreen, RenderScale, Board };
// Where the player changes it: a row of the options screen or of the controls screen, or a
// cell of the controls screen's table (keys and pad buttons).
enum class FwSettingPlace { Options, Controls, ControlsTable };

struct FwSetting {
    std::string key;        // in the file
    std::string byDefault;  // the default, as the file writes it
    std::string needs;      // why a damaged value is refused: "needs on or off"
    // Reads a value's text into the settings: "" when it did, else why not (and the settings
    // are as they were).
    std::function<std::string(std::string_view text, FwSettings&)> read;
    std::function<std::string(const FwSettings&)> write;
    // Written only while it differs from the default (keys and buttons: a player who never
    // changed them keeps getting the game's own).
    bool onlyChanged = false;

    // Its row on the options screen: the label and the values it steps through, as shown
    // (no label: no row there).
    std::string label;
    std::vector<std::string> shown;
    // Which of the shown values the settings hold (the nearest), and setting one of them.
    std::function<int(const FwSettings&)> shownOf;
    std::function<void(FwSettings&, int)> choose;
    bool desktopOnly = false;  // a page cannot leave its tab's size
    // A row the player types into (a name, an address): the characters it takes besides
    // letters and digits, and at most how many (typed empty: not such a row).
    std::string typed;
    size_t longest = 0;
    FwSettingPlace place = FwSettingPlace::Options;
    FwSettingEffect effect = FwSettingEffect::None;
};
// Every setting, in the order the file writes them and the options screen shows them.
const std::vector<FwSetting>& SettingsTable();

// The keys of an action as a settings line writes them ("Space, J"), and the settings key of an
// action's keys and pad button ("key_jump", "pad_jump").
std::string KeysText(const FwBinding& binding);
// What a binding may take: not K (the testing key), Escape (the menus' back, which also
// pauses), the mouse's button, or the pad's Back and Guide.
bool BindableKey(FwKey key);
bool BindablePad(FwPadButton pad);
std::string KeysSettingKey(FwAction action);
std::string PadSettingKey(FwAction action);

// A name a world board takes: 3 to 16 ASCII letters, digits, spaces, _ or -, no space first
// or last.
bool FwBoardNameValid(std::string_view name);
// A board's address the game can call: http or https, at most 200 characters.
bool FwBoardUrlValid(std::string_view url);

// Each key of the file that is there and sound sets its setting; one that is not keeps
// the default and adds "path:line: key why; the default is kept" to problems.
void FwSettingsFromFile(const FwKeyValueFile& file, const std::string& path, FwSettings& settings,
                        std::vector<std::string>& problems);
// Puts every setting into the file (one written only when changed and not changed: takes it
// out); the file's other keys stay as they are.
void FwSettingsToFile(const FwSettings& settings, FwKeyValueFile& file);

// The settings file of this run: where it is, or empty when the run keeps to the defaults.
std::string FwSettingsPathOf(const FwRunOptions& options, const char* (*getenv)(const char*));

// The run's settings and their file.
class FwPlayerSettings {
public:
    // Reads path (empty: defaults, nothing read or written); problems go to stderr.
    void Open(const std::string& path);
    const FwSettings& Get() const { return m_settings; }
    // Keeps the change and writes the file at once; a failed write is said on stderr.
    void Change(const FwSettings& settings);

private:
    std::string m_path;
    FwKeyValueFile m_file;
    FwSettings m_settings;
};

FwPlayerSettings& GetPlayerSettings();

}  // namespace fw
