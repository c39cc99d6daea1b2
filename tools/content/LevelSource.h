#pragma once
// The readable level sources of content/levels/: the level's numbers (start,
// goal, death line, wind), its objects, and the pieces its map is built from.

#include <sstream>
#include <string>
#include <vector>

#include "game/stage/C_LevelData.h"
#include "math/FwMath.h"

namespace tools {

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
    // The placed objects, in the records the game reads them into.
    fw::C_LevelData objects;
    std::vector<MapPiece> pieces;
    std::vector<std::string> route;  // the intended way through, one step a line
};

// One kind of placed object in a source: its keyword is the game's name of the kind, whose
// level file (the game's table of kinds names it) is written from these records.
struct SourceObjectKind {
    const char* keyword;
    // The words after the keyword into the records; false with what the line needs.
    bool (*parse)(std::istringstream& words, fw::C_LevelData& objects, std::string& needs);
    // The kind's level file as the game reads it.
    std::string (*text)(const fw::C_LevelData& objects);
};
const std::vector<SourceObjectKind>& SourceObjectKinds();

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

// The level files as the game reads them: one for each kind of object (its kind's text), then
// these.
std::string PositionText(fw::float3 p);
std::string DeathLineText(const LevelSource& level);
std::string WindNoText(const LevelSource& level);
// Route.txt: what the game's autoplay follows.
std::string RouteText(const LevelSource& level);

}  // namespace tools
