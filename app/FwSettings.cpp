#include "app/FwSettings.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/FwUserFolders.h"
#include "platform/FwUserStorage.h"

namespace fw {

namespace {

const char* kHeader =
    "BREEZE RIG settings. The game writes this file when a setting changes;\n"
    "a line it cannot read keeps that setting's default.";

bool ReadSwitch(const std::string& text, bool& out)
{
    if (text == "on" || text == "yes" || text == "true" || text == "1") return out = true, true;
    if (text == "off" || text == "no" || text == "false" || text == "0") return out = false, true;
    return false;
}

std::string Scale(float scale)
{
    if (scale <= 0) return "auto";
    return std::to_string(static_cast<int>(std::lround(scale * 100)));
}

}  // namespace

void FwSettingsFromFile(const FwKeyValueFile& file, const std::string& path, FwSettings& settings,
                        std::vector<std::string>& problems)
{
    const auto bad = [&](const char* key, const char* why) {
        problems.push_back(path + ":" + std::to_string(file.LineOf(key)) + ": " + key + " " + why +
                           "; the default is kept");
    };
    const auto volume = [&](const char* key, int& out) {
        const std::string* v = file.Get(key);
        float n = 0;
        if (!v) return;
        if (FwParsePlainNumber(*v, n) && n >= 0 && n <= 100 && std::fmod(n, 10.0f) == 0)
            out = static_cast<int>(n);
        else
            bad(key, "needs 0 to 100 in steps of 10");
    };
    const auto onOff = [&](const char* key, bool& out) {
        const std::string* v = file.Get(key);
        if (v && !ReadSwitch(*v, out)) bad(key, "needs on or off");
    };
    volume("music_volume", settings.musicVolume);
    volume("effects_volume", settings.effectsVolume);
    if (const std::string* v = file.Get("mouse_sensitivity")) {
        float n = 0;
        if (FwParsePlainNumber(*v, n) && n >= 0.25f && n <= 4.0f)
            settings.mouseSensitivity = n;
        else
            bad("mouse_sensitivity", "needs 0.25 to 4");
    }
    onOff("invert_look", settings.invertLook);
    onOff("fullscreen", settings.fullscreen);
    onOff("stage_timer", settings.stageTimer);
    onOff("ghost", settings.ghost);
    if (const std::string* v = file.Get("render_scale")) {
        float n = 0;
        if (*v == "auto")
            settings.renderScale = FwRunOptions::kRenderScaleAuto;
        else if (FwParsePlainNumber(*v, n) && (n == 100 || n == 85 || n == 70 || n == 50))
            settings.renderScale = n / 100;
        else
            bad("render_scale", "needs auto, 100, 85, 70 or 50");
    }
}

void FwSettingsToFile(const FwSettings& settings, FwKeyValueFile& file)
{
    // The shortest text that reads back as the same number (a float needs 9 digits at most).
    char sensitivity[32];
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(sensitivity, sizeof sensitivity, "%.*g", digits,
                      static_cast<double>(settings.mouseSensitivity));
        if (std::strtof(sensitivity, nullptr) == settings.mouseSensitivity) break;
    }
    file.Set("music_volume", std::to_string(settings.musicVolume));
    file.Set("effects_volume", std::to_string(settings.effectsVolume));
    file.Set("mouse_sensitivity", sensitivity);
    file.Set("invert_look", settings.invertLook ? "on" : "off");
    file.Set("fullscreen", settings.fullscreen ? "on" : "off");
    file.Set("render_scale", Scale(settings.renderScale));
    file.Set("stage_timer", settings.stageTimer ? "on" : "off");
    file.Set("ghost", settings.ghost ? "on" : "off");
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
