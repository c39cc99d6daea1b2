// Any bytes as settings.ini: every setting ends as one the options offer, each problem is
// one printable "path:line: why" line, and what the game writes back reads the same, with no
// problems, both alone and with the file's other keys kept.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/FwSettings.h"
#include "platform/FwKeyValueFile.h"
#include "tests/fuzz/FuzzFolder.h"

namespace {

void Check(bool ok)
{
    if (!ok) __builtin_trap();
}

void CheckOffered(const fw::FwSettings& s)
{
    for (int volume : {s.musicVolume, s.effectsVolume})
        Check(volume >= 0 && volume <= 100 && volume % 10 == 0);
    Check(s.mouseSensitivity >= 0.25f && s.mouseSensitivity <= 4.0f);
    const float r = s.renderScale;
    Check(r == fw::FwRunOptions::kRenderScaleAuto || r == 1.0f || r == 0.85f || r == 0.7f ||
          r == 0.5f);
}

// Each names the file and says why; the game sorts them by the line number after the path.
void CheckProblems(const std::vector<std::string>& problems, const std::string& path)
{
    for (const std::string& p : problems) {
        Check(p.compare(0, path.size() + 1, path + ":") == 0 && p.size() > path.size() + 3);
        for (char c : p) Check(c >= ' ' && c <= '~');
    }
}

// Every setting as the game writes it: also covers settings added later.
std::vector<std::pair<std::string, std::string>> Written(const fw::FwSettings& s)
{
    fw::FwKeyValueFile file;
    fw::FwSettingsToFile(s, file);
    return file.Entries();
}

bool Same(const fw::FwSettings& a, const fw::FwSettings& b)
{
    return a.musicVolume == b.musicVolume && a.effectsVolume == b.effectsVolume &&
           a.mouseSensitivity == b.mouseSensitivity && a.invertLook == b.invertLook &&
           a.fullscreen == b.fullscreen && a.renderScale == b.renderScale &&
           a.stageTimer == b.stageTimer && a.ghost == b.ghost && Written(a) == Written(b);
}

// Saves file, reads it again and hands back the settings it gives.
fw::FwSettings ReadBack(const fw::FwKeyValueFile& file, const std::string& path,
                        fw::FwKeyValueFile& again)
{
    Check(file.Save(path, "written by the fuzzer"));
    std::vector<std::string> problems;
    again.Load(path, problems);
    fw::FwSettings settings;
    fw::FwSettingsFromFile(again, path, settings, problems);
    Check(problems.empty());
    return settings;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const fw::fuzz::FuzzFolder folder("settings");
    const std::string path = folder.Path() + "/settings.ini";
    const std::string written = folder.Path() + "/written.ini";
    fw::fuzz::WriteBytes(path, std::string_view(reinterpret_cast<const char*>(data), size));

    fw::FwKeyValueFile file;
    std::vector<std::string> problems;
    file.Load(path, problems);
    // Past a few the rest are counted in one line, or a damaged file would flood stderr.
    Check(problems.size() <= fw::kMostProblems + 1);
    fw::FwSettings settings;
    fw::FwSettingsFromFile(file, path, settings, problems);
    CheckOffered(settings);
    CheckProblems(problems, path);

    // Written alone, as a first start writes them.
    fw::FwKeyValueFile alone, again;
    fw::FwSettingsToFile(settings, alone);
    Check(Same(ReadBack(alone, written, again), settings));
    Check(again.Entries() == alone.Entries());

    // Written over the file read, as a change in the options does: its other keys stay, but
    // for the last of them where the file would hold more than can be read back.
    fw::FwSettingsToFile(settings, file);
    file.FitFor([&](const std::string& key) { return alone.Get(key) != nullptr; });
    Check(Same(ReadBack(file, written, again), settings));
    Check(again.Entries() == file.Entries());
    return 0;
}
