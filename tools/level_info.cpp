// level-info N: level N as the game reads it, for the people who make levels.

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "game/stage/C_LevelReader.h"
#include "tools/ToolCommand.h"
#include "tools/ToolJson.h"

namespace tools {

namespace {

json Position(const fw::float3& p) { return json::array({Number(p.x), Number(p.y), Number(p.z)}); }

json Fans(const fw::C_LevelData& level)
{
    // Starting from json::array() makes a level without fans print [] instead of null; the switch
    // lists below do the same.
    json fans = json::array();
    for (const auto& f : level.fans)
        fans.push_back({{"position", Position(f.position)},
                        {"length", f.length},
                        {"yaw", Number(f.yaw)},
                        {"pitch", Number(f.pitch)}});
    return fans;
}

json Switches(const fw::C_LevelData& level)
{
    json switches = json::array();
    for (const auto& s : level.switches)
        switches.push_back({{"position", Position(s.position)}, {"on", s.on}});
    return switches;
}

json WindSwitches(const fw::C_LevelData& level)
{
    json windSwitches = json::array();
    for (const auto& s : level.windSwitches)
        windSwitches.push_back({{"position", Position(s.position)}});
    return windSwitches;
}

// Accepts text only if all of it is a number of at least 1. from_chars stops at the first
// character it can't use, so "3x" fails the pointer test, and a value too large for int fails
// through ec. After a false return number may still have been written, as with "0".
bool ParseLevelNumber(const std::string& text, int& number)
{
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    return ec == std::errc() && ptr == text.data() + text.size() && number >= 1;
}

// Returns 2 for bad arguments and 0 otherwise; trouble with the level data is reported in the
// "warnings" list of the JSON rather than through the exit code.
int LevelInfo(const std::vector<std::string>& args)
{
    int number = 0;
    if (args.size() != 1 || !ParseLevelNumber(args[0], number)) {
        std::fprintf(stderr, "usage: breeze-tool level-info N (N >= 1)\n");
        return 2;
    }
    std::vector<std::string> warnings;
    const auto names = fw::ReadLevelNames(warnings);
    // The game plays level 1 even from an empty list.
    const int levelCount = names.empty() ? 1 : static_cast<int>(names.size());
    // A number past the end of the list is only a warning: the level is still read and printed.
    // With an empty list, level 1 passes and level 2 is warned about.
    if (number > levelCount)
        warnings.push_back("level " + std::to_string(number) + " is not in LevelList.txt");
    fw::C_LevelData level = fw::ReadLevel(number);
    // The level's own warnings go last, after those about the level list.
    warnings.insert(warnings.end(), level.warnings.begin(), level.warnings.end());

    json out = {{"level", number},
                {"fans", Fans(level)},
                {"switches", Switches(level)},
                {"windSwitches", WindSwitches(level)},
                {"playerStart", Position(level.playerStart)},
                {"goal", Position(level.goal)},
                {"deathLine", Number(level.deathLine)},
                {"windNo", level.windNo},
                {"levelCount", levelCount},
                {"warnings", warnings}};
    std::printf("%s\n", out.dump(2).c_str());
    return 0;
}

const ToolCommandRegistration registration("level-info", "level-info N", LevelInfo);

}  // namespace

}  // namespace tools
