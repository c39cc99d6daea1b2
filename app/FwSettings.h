#pragma once
// The choices a player makes that outlive a run, kept in settings.ini in their settings
// folder (or the --profile folder). Scripted and test runs keep to the defaults and touch no
// file unless --profile names one, so replays stay exact. With the defaults the game plays,
// sounds and looks exactly as designed.

#include <string>
#include <vector>

#include "app/FwRunOptions.h"
#include "platform/FwKeyValueFile.h"

namespace fw {

struct FwSettings {
    int musicVolume = 100;  // percent, in steps of 10
    int effectsVolume = 100;
    float mouseSensitivity = 1.0f;  // times the designed 0.25 degrees a pixel: 0.25 to 4
    bool invertLook = false;
    bool fullscreen = false;
    float renderScale = FwRunOptions::kRenderScaleAuto;  // or 1, 0.85, 0.7, 0.5
    bool stageTimer = true;  // the time in a corner while a stage is played
    bool ghost = true;       // the best run raced as a ghost
};

// Each key of the file that is there and sound sets its setting; one that is not keeps
// the default and adds "path:line: why" to problems.
void FwSettingsFromFile(const FwKeyValueFile& file, const std::string& path, FwSettings& settings,
                        std::vector<std::string>& problems);
// Puts every setting into the file; the file's other keys stay as they are.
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
