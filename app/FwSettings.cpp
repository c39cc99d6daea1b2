#include "app/FwSettings.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "platform/FwUserFolders.h"
#include "platform/FwUserStorage.h"

namespace fw {

namespace {

const char* kHeader =
    "BREEZE RIG settings. The game writes this file when a setting changes;\n"
    "a line it cannot read keeps that setting's default.";

template <typename T>
using Field = T FwSettings::*;

// "a, b, c or d"
std::string Either(const std::vector<std::string>& words)
{
    std::string text;
    for (size_t i = 0; i < words.size(); ++i)
        text += (i == 0 ? "" : i + 1 == words.size() ? " or " : ", ") + words[i];
    return text;
}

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
    s.read = [field, needs = s.needs](std::string_view text, FwSettings& out) -> std::string {
        float n = 0;
        if (!ReadNumber(text, n) || !(n >= 0 && n <= 100) || std::fmod(n, 10.0f) != 0) return needs;
        out.*field = static_cast<int>(n);
        return {};
    };
    s.write = [field](const FwSettings& in) { return std::to_string(in.*field); };
    s.label = label;
    for (int v = 0; v <= 100; v += 10) s.shown.push_back(std::to_string(v) + "%");
    s.shownOf = [field](const FwSettings& in) { return in.*field / 10; };
    s.choose = [field](FwSettings& out, int i) { out.*field = i * 10; };
    s.effect = effect;
    return s;
}

// On or off (yes, true and 1 read as on; no, false and 0 as off).
FwSetting Switch(const char* key, const char* label, Field<bool> field, bool byDefault)
{
    FwSetting s;
    s.key = key;
    s.byDefault = byDefault ? "on" : "off";
    s.needs = "needs on or off";
    s.read = [field, needs = s.needs](std::string_view text, FwSettings& out) -> std::string {
        if (text == "on" || text == "yes" || text == "true" || text == "1")
            out.*field = true;
        else if (text == "off" || text == "no" || text == "false" || text == "0")
            out.*field = false;
        else
            return needs;
        return {};
    };
    s.write = [field](const FwSettings& in) { return in.*field ? "on" : "off"; };
    s.label = label;
    s.shown = {"Off", "On"};
    s.shownOf = [field](const FwSettings& in) { return in.*field ? 1 : 0; };
    s.choose = [field](FwSettings& out, int i) { out.*field = i == 1; };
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
    const float low = steps.front(), high = steps.back();
    s.needs = "needs " + Number(low) + " to " + Number(high);
    s.read = [field, low, high, needs = s.needs](std::string_view text,
                                                 FwSettings& out) -> std::string {
        float n = 0;
        if (!ReadNumber(text, n) || !(n >= low && n <= high)) return needs;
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
        for (const Choice& c : choices)
            if (text == c.written || (number && ReadNumber(c.written, listed) && n == listed)) {
                out.*field = c.value;
                return {};
            }
        return needs;
    };
    s.write = [field, choices, held](const FwSettings& in) {
        return choices[static_cast<size_t>(Nearest(held, in.*field))].written;
    };
    s.label = label;
    s.shownOf = [field, held](const FwSettings& in) { return Nearest(held, in.*field); };
    s.choose = [field, held](FwSettings& out, int i) { out.*field = held[static_cast<size_t>(i)]; };
    s.effect = effect;
    return s;
}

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
        Switch("invert_look", "Invert vertical look", &FwSettings::invertLook, false),
        Switch("fullscreen", "Fullscreen", &FwSettings::fullscreen, false),
        OneOf("render_scale", "3D resolution", &FwSettings::renderScale,
              {{"auto", kAuto, "Auto"},
               {"100", 1.0f, "100%"},
               {"85", 0.85f, "85%"},
               {"70", 0.7f, "70%"},
               {"50", 0.5f, "50%"}},
              kAuto, FwSettingEffect::RenderScale),
        Switch("stage_timer", "Stage timer", &FwSettings::stageTimer, true),
        Switch("ghost", "Ghost of the best run", &FwSettings::ghost, true),
    };
    table[4].desktopOnly = true;
    table[4].effect = FwSettingEffect::Fullscreen;
    return table;
}

}  // namespace

const std::vector<FwSetting>& SettingsTable()
{
    static const std::vector<FwSetting> table = MakeTable();
    return table;
}

FwSettings::FwSettings()
{
    for (const FwSetting& s : SettingsTable()) s.read(s.byDefault, *this);
}

void FwSettingsFromFile(const FwKeyValueFile& file, const std::string& path, FwSettings& settings,
                        std::vector<std::string>& problems)
{
    for (const FwSetting& s : SettingsTable()) {
        const std::string* v = file.Get(s.key);
        if (!v) continue;
        const std::string why = s.read(*v, settings);
        if (why.empty()) continue;
        problems.push_back(path + ":" + std::to_string(file.LineOf(s.key)) + ": " + s.key + " " +
                           why + "; the default is kept");
    }
}

void FwSettingsToFile(const FwSettings& settings, FwKeyValueFile& file)
{
    for (const FwSetting& s : SettingsTable()) file.Set(s.key, s.write(settings));
}

std::string FwSettingsPathOf(const FwRunOptions& options, const char* (*getenv)(const char*))
{
    if (!options.profileFolder.empty()) return options.profileFolder + "/settings.ini";
    if (FwKeepsToTheDesign(options)) return {};
    const std::string folder = FwSettingsFolder(getenv);
    return folder.empty() ? std::string() : folder + "/settings.ini";
}

void FwPlayerSettings::Open(const std::string& path)
{
    m_path = path;
    m_settings = FwSettings();
    if (path.empty()) return;
    FwRestoreUserFile(path);
    std::vector<std::string> problems;
    m_file.Load(path, problems);
    FwSettingsFromFile(m_file, path, m_settings, problems);
    FwReportProblems(std::move(problems), path);
}

void FwPlayerSettings::Change(const FwSettings& settings)
{
    const FwSettings before = m_settings;
    m_settings = settings;
    if (m_path.empty()) return;
    // Only what this change changed is written over the file as it is now: another game
    // running at once keeps its own changes, and keys this build does not know stay.
    FwKeyValueFile was, is;
    FwSettingsToFile(before, was);
    FwSettingsToFile(settings, is);
    const FwFolderLock lock(std::filesystem::path(m_path).parent_path().string());
    std::vector<std::string> ignored;
    FwKeyValueFile now;
    now.Load(m_path, ignored);
    if (now.Entries().empty()) now = m_file;
    for (const auto& [key, value] : is.Entries())
        if (*was.Get(key) != value || !now.Get(key)) now.Set(key, value);
    now.FitFor([&](const std::string& key) { return is.Get(key) != nullptr; });
    if (now.Save(m_path, kHeader)) {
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
