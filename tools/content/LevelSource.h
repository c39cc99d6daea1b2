#pragma once
// The readable level sources of content/levels/: the level's numbers (start,
// goal, death line, wind), its objects, and the pieces its map is built from.

#include <string>
#include <vector>

#include "math/FwMath.h"

namespace tools {

struct SourceFan {
    fw::float3 position;
    int length = 0;
    float yaw = 0, pitch = 0;
};

struct SourceSwitch {
    fw::float3 position;
    bool on = false;
};

// One map line: its keyword, material(s) and numbers, as written.
struct MapPiece {
    std::string kind;
    std::string top, side;  // materials; side equals top unless "top/side" was given
    std::vector<float> numbers;
    int line = 0;
};

struct LevelSource {
    std::string file;
    std::string id;    // the word in LevelList.txt
    std::string name;  // shown on the stage's title image
    fw::float3 start, goal;
    float deathLine = -50;
    int wind = 3;
    std::vector<SourceFan> fans;
    std::vector<SourceSwitch> switches;
    std::vector<fw::float3> windSwitches;
    std::vector<MapPiece> pieces;
    std::vector<std::string> route;  // the intended way through, one step a line
};

// Map keywords with the count of numbers they take (minimum, maximum).
struct PieceKind {
    const char* name;
    bool material;
    int minNumbers, maxNumbers;
};
const std::vector<PieceKind>& PieceKinds();

bool ParseLevelSource(const std::string& text, const std::string& fileName, LevelSource& level,
                      std::string& error);
bool LoadLevelSource(const std::string& path, LevelSource& level, std::string& error);
// content/levels/list.txt: the level files in play order.
bool LoadLevelList(const std::string& dir, std::vector<LevelSource>& levels, std::string& error);

// The seven level files as the game reads them.
std::string FanText(const LevelSource& level);
std::string SwitchText(const LevelSource& level);
std::string WindSwitchText(const LevelSource& level);
std::string PositionText(fw::float3 p);
std::string DeathLineText(const LevelSource& level);
std::string WindNoText(const LevelSource& level);
// Route.txt: what the game's autoplay follows.
std::string RouteText(const LevelSource& level);

}  // namespace tools
