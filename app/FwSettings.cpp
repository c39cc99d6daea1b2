/*
 * Builds the settings table and moves each value between three forms: the text in settings.ini, a
 * field of FwSettings and a position in a row's list of shown values. Small builders such as
 * Percent, Switch and OneOf fill an FwSetting with closures over one field; MakeTable collects the
 * rows on first use. The FwSettings constructor and the file reader and writer loop over that
 * table. FwPlayerSettings ties them to the disk: Open must come before Change, because it sets the
 * path, and without a path a change lives in memory only.
 */
#include "app/FwSettings.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "platform/FwHttp.h"
#include "platform/FwInput.h"
#include "platform/FwUserFolders.h"
#include "platform/FwUserStorage.h"

namespace fw {

namespace {

const char* kHeader =
    "BREEZE RIG settings. The game writes this file when a setting changes;\n"
    "a line it cannot read keeps that setting's default.";

// A pointer to a member of FwSettings, so one builder serves many fields and its closures apply
// the pointer to whichever settings they are given.
template <typename T>
using Field = T FwSettings::*;

// "a, b, c or d"
std::string Either(const std::vector<std::string>& words)
{
    std::string text;
    // The last word is joined by "or", those between by commas: the render scale's words become
    // "auto, 100, 85, 70 or 50". A single word stands alone, since the test for the first one
    // wins.
    for (size_t i = 0; i < words.size(); ++i)
        text += (i == 0 ? "" : i + 1 == words.size() ? " or " : ", ") + words[i];
    return text;
}

// For messages and row labels: %g keeps six significant digits, so 4.0f reads 4. Values that go
// into the file use ShortestNumber, which loses nothing.
std::string Number(float v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
    return text;
}

// The shortest text that reads back as the same number (a float needs 9 digits at most).
std::string ShortestNumber(float v)
{
    char text[32];
    // 1.25 does not survive one or two digits and stops at three; 0.1f already stops at one, so
    // the file says 0.1 and not 0.100000001.
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(v));
        if (std::strtof(text, nullptr) == v) break;
    }
    return text;
}

bool ReadNumber(std::string_view text, float& n)
{
    return FwParsePlainNumber(std::string(text), n);
}

// The listed value nearest to one the file may hold between them.
int Nearest(const std::vector<float>& values, float v)
{
    // Only a strictly smaller distance moves the choice, so a tie keeps the earlier entry: 1.25
    // lies midway between 1.0 and 1.5 and gives 1.0. An empty list also gives 0, so callers that
    // index with the result need at least one value.
    int best = 0;
    for (int i = 1; i < static_cast<int>(values.size()); ++i)
        if (std::fabs(values[static_cast<size_t>(i)] - v) <
            std::fabs(values[static_cast<size_t>(best)] - v))
            best = i;
    return best;
}

// 0 to 100 in steps of 10, shown as percentages.
FwSetting Percent(const char* key, const char* label, Field<int> field, int byDefault,
                  FwSettingEffect effect)
{
    FwSetting s;
    s.key = key;
    s.byDefault = std::to_string(byDefault);
    s.needs = "needs 0 to 100 in steps of 10";
    // needs is copied into the closure because s is a local that is gone when the reader runs. The
    // range test is a negation so that NaN fails it too. 70 is stored, 75 leaves a remainder of 5
    // and is refused, and the field is assigned only after every test.
    s.read = [field, needs = s.needs](std::string_view text, FwSettings& out) -> std::string {
        float n = 0;
        if (!ReadNumber(text, n) || !(n >= 0 && n <= 100) || std::fmod(n, 10.0f) != 0) return needs;
        out.*field = static_cast<int>(n);
        return {};
    };
    s.write = [field](const FwSettings& in) { return std::to_string(in.*field); };
    s.label = label;
    for (int v = 0; v <= 100; v += 10) s.shown.push_back(std::to_string(v) + "%");
    // Position and percentage differ by a factor of ten: 70 is position 7, and choosing 7 stores
    // 70. This relies on shown starting at 0% and going up by 10.
    s.shownOf = [field](const FwSettings& in) { return in.*field / 10; };
    s.choose = [field](FwSettings& out, int i) { out.*field = i * 10; };
    s.effect = effect;
    return s;
}

using BoolRef = bool& (*)(FwSettings&);
// Makes a plain function out of a member pointer. Switch takes a function because the bool of
// look_toggle sits inside bindings, where a pointer to a member of FwSettings cannot reach.
template <auto Member>
bool& FieldRef(FwSettings& s)
{
    return s.*Member;
}

// On or off (yes, true and 1 read as on; no, false and 0 as off), shown as off and on.
FwSetting Switch(const char* key, const char* label, BoolRef field, bool byDefault,
                 std::vector<std::string> shown = {"Off", "On"})
{
    FwSetting s;
    s.key = key;
    s.byDefault = byDefault ? "on" : "off";
    s.needs = "needs on or off";
    // Words are matched exactly, case included, so "On" is refused. An accepted "yes" goes back
    // into the file as "on".
    s.read = [field, needs = s.needs](std::string_view text, FwSettings& out) -> std::string {
        if (text == "on" || text == "yes" || text == "true" || text == "1")
            field(out) = true;
        else if (text == "off" || text == "no" || text == "false" || text == "0")
            field(out) = false;
        else
            return needs;
        return {};
    };
    // field wants mutable settings, hence the cast; the reference it returns is only read here and
    // in shownOf.
    s.write = [field](const FwSettings& in) {
        return field(const_cast<FwSettings&>(in)) ? "on" : "off";
    };
    s.label = label;
    // Position 0 is off and 1 is on, so other words must come in that order, as Hold and Toggle
    // do.
    s.shown = std::move(shown);
    s.shownOf = [field](const FwSettings& in) {
        return field(const_cast<FwSettings&>(in)) ? 1 : 0;
    };
    s.choose = [field](FwSettings& out, int i) { field(out) = i == 1; };
    return s;
}

// Strips spaces but not tabs. The result is a view into the same text and must not outlive it.
std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

// Key names between commas ("Space, J"); the comma key itself is named ",", so a comma
// separates only where a key's name ends before it and another begins after it.
bool ReadKeyNames(std::string_view text, std::vector<FwKey>& keys)
{
    text = Trimmed(text);
    // No two or three keys' names together are this long: what is, is not read further.
    if (text.empty() || text.size() > 80) return false;
    // The whole text is tried as one name first, so a lone comma is read as the comma key and not
    // as a separator.
    if (const FwKey whole = KeyFromName(text); whole != kKeyNone) {
        keys.push_back(whole);
        return true;
    }
    // Each comma is tried as the separator until both sides read: in ",, J" the second comma has
    // the comma key before it and J after it. The remainder is read by recursion, so more than two
    // keys can come out; Keys refuses those with a message of its own.
    for (size_t at = text.find(','); at != std::string_view::npos; at = text.find(',', at + 1)) {
        const FwKey first = KeyFromName(Trimmed(text.substr(0, at)));
        if (first == kKeyNone) continue;
        // A separate list, because first may enter keys only once the remainder is known to read,
        // yet has to stand before it.
        std::vector<FwKey> rest;
        if (!ReadKeyNames(text.substr(at + 1), rest)) continue;
        keys.push_back(first);
        keys.insert(keys.end(), rest.begin(), rest.end());
        return true;
    }
    return false;
}

// An action's keys: one or two, by SDL's names ("Space, J").
FwSetting Keys(const FwActionInfo& action)
{
    // shownOf and choose stay unset here and in Pad; calling either would throw
    // std::bad_function_call, so code that walks the table has to look at place first.
    FwSetting s;
    const FwAction a = action.action;
    s.key = KeysSettingKey(a);
    // Made by the same KeysText that write uses, so unchanged keys give equal texts and
    // FwSettingsToFile can recognise the default by comparing.
    s.byDefault = KeysText(FwBindings::Defaults()[a]);
    s.needs = "needs one or two key names as SDL writes them (W, Space, Left Shift)";
    s.read = [a, needs = s.needs](std::string_view text, FwSettings& out) -> std::string {
        std::vector<FwKey> keys;
        if (!ReadKeyNames(text, keys)) return needs;
        if (keys.size() > kKeysPerBinding) return "takes at most two keys";
        for (FwKey key : keys)
            if (!BindableKey(key))
                return "cannot take K, Escape or Click (they are the game's own)";
        // Only the keys are copied out of b, which leaves the action's pad button alone. A key
        // named twice, as in "J, J", keeps the first slot and empties the second.
        FwBinding b;
        for (size_t i = 0; i < keys.size(); ++i) b.keys[i] = keys[i];
        if (b.keys[1] == b.keys[0]) b.keys[1] = kKeyNone;
        out.bindings[a].keys = b.keys;
        return {};
    };
    s.write = [a](const FwSettings& in) { return KeysText(in.bindings[a]); };
    s.onlyChanged = true;
    s.label = action.label;
    s.place = FwSettingPlace::ControlsTable;
    return s;
}

// An action's pad button, by its name ("A", "RightShoulder"), or none.
FwSetting Pad(const FwActionInfo& action)
{
    FwSetting s;
    const FwAction a = action.action;
    const auto name = [](FwPadButton b) -> std::string {
        return b == kPadNone ? "none" : PadButtonName(b);
    };
    s.key = PadSettingKey(a);
    s.byDefault = name(FwBindings::Defaults()[a].pad);
    s.needs = "needs a pad button (A, B, X, Y, Start, LeftShoulder, DpadUp, ...) or none";
    s.read = [a, needs = s.needs](std::string_view text, FwSettings& out) -> std::string {
        // kPadNone is the answer both for "none" and for an unknown name, so the word itself is
        // checked again to tell the two apart.
        const FwPadButton pad = text == "none" ? kPadNone : PadButtonFromName(text);
        if (pad == kPadNone && text != "none") return needs;
        if (!BindablePad(pad)) return "cannot take the pad's Back or Guide";
        out.bindings[a].pad = pad;
        return {};
    };
    s.write = [a, name](const FwSettings& in) { return name(in.bindings[a].pad); };
    s.onlyChanged = true;
    s.label = action.label;
    s.place = FwSettingPlace::ControlsTable;
    return s;
}

// A text the player types; empty is none.
FwSetting Text(const char* key, const char* label, Field<std::string> field, const char* needs,
               bool (*valid)(std::string_view), std::string typed, size_t longest)
{
    FwSetting s;
    s.key = key;
    s.needs = needs;
    s.read = [field, valid, needs = s.needs](std::string_view text,
                                             FwSettings& out) -> std::string {
        // Empty text is let in without asking valid: FwBoardNameValid would refuse it, and the
        // player could not clear the name.
        if (!text.empty() && !valid(text)) return needs;
        out.*field = std::string(text);
        return {};
    };
    s.write = [field](const FwSettings& in) { return in.*field; };
    s.label = label;
    s.typed = std::move(typed);
    // read does not test longest; valid enforces the limit there. The 200 and 16 given in
    // MakeTable have to agree with FwBoardUrlValid and FwBoardNameValid.
    s.longest = longest;
    s.onlyChanged = true;
    // There are no values to step through, but both functions are set so that a caller can treat
    // this like the other options rows.
    s.shownOf = [](const FwSettings&) { return 0; };
    s.choose = [](FwSettings&, int) {};
    s.effect = FwSettingEffect::Board;
    return s;
}

// Any number from the first step to the last; the options row steps through the steps,
// shown as factors.
FwSetting Factor(const char* key, const char* label, Field<float> field, float byDefault,
                 std::vector<float> steps)
{
    FwSetting s;
    s.key = key;
    s.byDefault = ShortestNumber(byDefault);
    // The steps must be ascending and not empty, since the first and last are taken as the range.
    const float low = steps.front(), high = steps.back();
    s.needs = "needs " + Number(low) + " to " + Number(high);
    s.read = [field, low, high, needs = s.needs](std::string_view text,
                                                 FwSettings& out) -> std::string {
        float n = 0;
        if (!ReadNumber(text, n) || !(n >= low && n <= high)) return needs;
        // Kept as given, not rounded to a step: 1.3 in the file stays 1.3 when written back, while
        // the row shows 1.5, the nearest step.
        out.*field = n;
        return {};
    };
    s.write = [field](const FwSettings& in) { return ShortestNumber(in.*field); };
    s.label = label;
    for (float v : steps) s.shown.push_back("\u00D7" + Number(v));
    s.shownOf = [field, steps](const FwSettings& in) { return Nearest(steps, in.*field); };
    s.choose = [field, steps](FwSettings& out, int i) {
        out.*field = steps[static_cast<size_t>(i)];
    };
    return s;
}

// One of a list: each choice as the file writes it (a number there reads in any plain
// spelling: 100.0 is 100), the value it holds and how the row shows it.
struct Choice {
    std::string written;
    float value;
    std::string shown;
};
FwSetting OneOf(const char* key, const char* label, Field<float> field, std::vector<Choice> choices,
                float byDefault, FwSettingEffect effect)
{
    FwSetting s;
    s.key = key;
    std::vector<std::string> words;
    std::vector<float> held;
    for (const Choice& c : choices) {
        words.push_back(c.written);
        held.push_back(c.value);
        s.shown.push_back(c.shown);
    }
    s.byDefault = choices[static_cast<size_t>(Nearest(held, byDefault))].written;
    s.needs = "needs " + Either(words);
    s.read = [field, choices, needs = s.needs](std::string_view text,
                                               FwSettings& out) -> std::string {
        float n = 0, listed = 0;
        const bool number = ReadNumber(text, n);
        // A number is compared with the written form, not with the value held: "85.0" equals the
        // written 85 and stores 0.85, whereas "0.85" matches nothing and is refused.
        for (const Choice& c : choices)
            if (text == c.written || (number && ReadNumber(c.written, listed) && n == listed)) {
                out.*field = c.value;
                return {};
            }
        return needs;
    };
    // A field holding a value off the list is written as the nearest choice, so the line can be
    // read again.
    s.write = [field, choices, held](const FwSettings& in) {
        return choices[static_cast<size_t>(Nearest(held, in.*field))].written;
    };
    s.label = label;
    s.shownOf = [field, held](const FwSettings& in) { return Nearest(held, in.*field); };
    s.choose = [field, held](FwSettings& out, int i) { out.*field = held[static_cast<size_t>(i)]; };
    s.effect = effect;
    return s;
}

// The fullscreen: a page cannot leave its tab's size.
FwSetting OnTheDesktop(FwSetting s, FwSettingEffect effect)
{
    s.desktopOnly = true;
    s.effect = effect;
    return s;
}

// Set on the controls screen and written only once changed, as the keys are.
FwSetting AControl(FwSetting s)
{
    s.place = FwSettingPlace::Controls;
    s.onlyChanged = true;
    return s;
}

// No FwSettings may be built in here: its constructor calls SettingsTable, whose static is still
// being initialised by this call. Defaults come in as plain values or from FwBindings::Defaults().
std::vector<FwSetting> MakeTable()
{
    constexpr float kAuto = FwRunOptions::kRenderScaleAuto;
    std::vector<FwSetting> table = {
        Percent("music_volume", "Music volume", &FwSettings::musicVolume, 100,
                FwSettingEffect::SoundLevels),
        Percent("effects_volume", "Effects volume", &FwSettings::effectsVolume, 100,
                FwSettingEffect::SoundLevels),
        Factor("mouse_sensitivity", "Mouse sensitivity", &FwSettings::mouseSensitivity, 1.0f,
               {0.25f, 0.5f, 0.75f, 1.0f, 1.5f, 2.0f, 3.0f, 4.0f}),
        Switch("invert_look", "Invert vertical look", FieldRef<&FwSettings::invertLook>, false),
        OnTheDesktop(Switch("fullscreen", "Fullscreen", FieldRef<&FwSettings::fullscreen>, false),
                     FwSettingEffect::Fullscreen),
        OneOf("render_scale", "3D resolution", &FwSettings::renderScale,
              {{"auto", kAuto, "Auto"},
               {"100", 1.0f, "100%"},
               {"85", 0.85f, "85%"},
               {"70", 0.7f, "70%"},
               {"50", 0.5f, "50%"}},
              kAuto, FwSettingEffect::RenderScale),
        Switch("stage_timer", "Stage timer", FieldRef<&FwSettings::stageTimer>, true),
        Switch("ghost", "Ghost of the best run", FieldRef<&FwSettings::ghost>, true),
        Switch("board", "World boards", FieldRef<&FwSettings::board>, false),
        Text("board_url", "Board address", &FwSettings::boardUrl,
             "needs an http:// or https:// address", FwBoardUrlValid, ".:/-_", 200),
        Text("board_name", "Board name", &FwSettings::boardName,
             "needs 3 to 16 letters, digits, spaces, _ or - (no space first or last)",
             FwBoardNameValid, " _-", 16),
    };
    // Reaches the board switch by counting back from the end, as Switch takes no effect. This
    // needs board_url and board_name to be the last rows so far; one more row after them would
    // move the effect to board_url.
    table[table.size() - 3].effect = FwSettingEffect::Board;
    // The controls: look_toggle, then each rebindable action's keys and pad button.
    table.push_back(AControl(Switch("look_toggle", "Look at the stage:",
                                    [](FwSettings& s) -> bool& { return s.bindings.lookToggle; },
                                    false, {"Hold", "Toggle"})));
    // Two passes put the keys of all actions before the pad buttons. An action that is not
    // rebindable gets no row, so the file cannot change it.
    for (const FwActionInfo& a : ActionTable())
        if (a.rebindable) table.push_back(Keys(a));
    for (const FwActionInfo& a : ActionTable())
        if (a.rebindable) table.push_back(Pad(a));
    return table;
}

}  // namespace

bool FwBoardNameValid(std::string_view name)
{
    // The length is tested first because front and back must not be called on an empty name.
    if (name.size() < 3 || name.size() > 16 || name.front() == ' ' || name.back() == ' ')
        return false;
    // The ranges are spelled out because isalnum depends on the locale; bytes outside ASCII are
    // refused.
    for (const char c : name)
        if (!(c >= 'a' && c <= 'z') && !(c >= 'A' && c <= 'Z') && !(c >= '0' && c <= '9') &&
            c != ' ' && c != '_' && c != '-')
            return false;
    return true;
}

bool FwBoardUrlValid(std::string_view url)
{
    // The two parts are dropped; only whether the split succeeds matters.
    std::string origin, path;
    return url.size() <= 200 && FwSplitUrl(std::string(url), origin, path);
}

bool BindableKey(FwKey key)
{
    // kKeyNone is refused here, while BindablePad has no such test, because a pad button may be
    // set to none.
    return key != kKeyNone && key != kKeyK && key != kKeyEscape && key != kKeyClick;
}

bool BindablePad(FwPadButton pad) { return pad != kPadBack && pad != kPadGuide; }

std::string KeysText(const FwBinding& binding)
{
    std::string text;
    for (int i = 0; i < kKeysPerBinding; ++i) {
        const FwKey key = binding.keys[static_cast<size_t>(i)];
        // Empty slots are skipped wherever they stand, so a binding with only its second slot
        // filled gets no leading comma.
        if (key == kKeyNone) continue;
        text += (text.empty() ? "" : ", ") + std::string(KeyName(key));
    }
    return text;
}

std::string KeysSettingKey(FwAction action)
{
    // The action's name is part of the file format: after a rename, a player's saved line stays
    // under the old key and is no longer read.
    return std::string("key_") + ActionInfo(action).name;
}

std::string PadSettingKey(FwAction action) { return std::string("pad_") + ActionInfo(action).name; }

const std::vector<FwSetting>& SettingsTable()
{
    // Built on the first call, so settings constructed during another source file's static
    // initialisation still find a complete table.
    static const std::vector<FwSetting> table = MakeTable();
    return table;
}

FwSettings::FwSettings()
{
    // The member initialisers have already run, so bindings holds the defaults of actions without
    // a row. The answers of read are dropped here, so each default has to be text its own reader
    // accepts.
    for (const FwSetting& s : SettingsTable()) s.read(s.byDefault, *this);
}

void FwSettingsFromFile(const FwKeyValueFile& file, const std::string& path, FwSettings& settings,
                        std::vector<std::string>& problems)
{
    // settings must arrive holding the defaults, because a missing or refused line just leaves its
    // field alone.
    for (const FwSetting& s : SettingsTable()) {
        const std::string* v = file.Get(s.key);
        if (!v) continue;
        const std::string why = s.read(*v, settings);
        if (why.empty()) continue;
        problems.push_back(path + ":" + std::to_string(file.LineOf(s.key)) + ": " + s.key + " " +
                           why + "; the default is kept");
    }
    // A board and a name written into the file by hand, with nothing said of boards, are
    // there to be used; the options always write the switch.
    if (!file.Get("board") && !settings.boardUrl.empty() && !settings.boardName.empty())
        settings.board = true;
}

void FwSettingsToFile(const FwSettings& settings, FwKeyValueFile& file)
{
    for (const FwSetting& s : SettingsTable()) {
        const std::string text = s.write(settings);
        // Removing clears an older choice from the file once the player has gone back to the
        // default.
        if (s.onlyChanged && text == s.byDefault)
            file.Remove(s.key);
        else
            file.Set(s.key, text);
    }
}

std::string FwSettingsPathOf(const FwRunOptions& options, const char* (*getenv)(const char*))
{
    // Asked first, so a run that would keep to the design still gets a file when a profile folder
    // is named.
    if (!options.profileFolder.empty()) return options.profileFolder + "/settings.ini";
    if (FwKeepsToTheDesign(options)) return {};
    const std::string folder = FwSettingsFolder(getenv);
    return folder.empty() ? std::string() : folder + "/settings.ini";
}

void FwPlayerSettings::Open(const std::string& path)
{
    m_path = path;
    m_settings = FwSettings();
    // Done before the path is looked at, so a run without a file has its default keys too.
    GetInput().SetBindings(m_settings.bindings);
    if (path.empty()) return;
    FwRestoreUserFile(path);
    std::vector<std::string> problems;
    m_file.Load(path, problems);
    FwSettingsFromFile(m_file, path, m_settings, problems);
    FwReportProblems(std::move(problems), path);
    GetInput().SetBindings(m_settings.bindings);
}

void FwPlayerSettings::Change(const FwSettings& settings)
{
    // Taken before the overwrite, since the difference between the old and new settings decides
    // which lines are touched.
    const FwSettings before = m_settings;
    m_settings = settings;
    GetInput().SetBindings(m_settings.bindings);
    if (m_path.empty()) return;
    // Only what this change changed is written over the file as it is now: another game
    // running at once keeps its own changes, and keys this build does not know stay.
    FwKeyValueFile was, is;
    FwSettingsToFile(before, was);
    FwSettingsToFile(settings, is);
    // Held until the function returns, so that loading, merging and saving happen under one lock.
    // Loading earlier could miss a change another game saves in between.
    const FwFolderLock lock(std::filesystem::path(m_path).parent_path().string());
    std::vector<std::string> ignored;
    FwKeyValueFile now;
    now.Load(m_path, ignored);
    // With the file gone or without entries, the content last loaded or saved stands in, so keys
    // this build does not know are not lost.
    if (now.Entries().empty()) now = m_file;
    for (const FwSetting& s : SettingsTable()) {
        const std::string *before = was.Get(s.key), *after = is.Get(s.key);
        // When music goes from 100 to 90, music_volume differs and is set; effects_volume is equal
        // in both, so a value written by another game stays. A setting the file lacks is added
        // even if unchanged.
        if (after && (!before || *before != *after || !now.Get(s.key)))
            now.Set(s.key, *after);
        else if (!after && before)
            now.Remove(s.key);  // back to the default
    }
    now.FitFor([&](const std::string& key) { return is.Get(key) != nullptr; });
    if (now.Save(m_path, kHeader)) {
        // m_file follows only a save that worked. After a failed one the new settings still hold
        // for this run.
        m_file = now;
        FwPersistUserFile(m_path);
    } else {
        std::fprintf(stderr, "breeze-rig: %s: cannot write the settings\n", m_path.c_str());
    }
}

FwPlayerSettings& GetPlayerSettings()
{
    static FwPlayerSettings settings;
    return settings;
}

}  // namespace fw
