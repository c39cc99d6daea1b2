#pragma once
// Reads "Data/Levels/LevelList.txt" and the seven files of each level. Numbers
// are separated by any white space; line breaks mean nothing. A word that is not
// a number ends the reading of its file, and a last record with too few numbers
// is dropped. Nothing is shown to the player; what went wrong is listed in the
// warnings.

#include <string>
#include <string_view>
#include <vector>

#include "game/stage/C_LevelData.h"

namespace fw {

// "Data/Levels/Level12/Fan.txt" for (12, "Fan.txt").
std::string LevelFilePath(int number, const char* file);
// "Data/Model/Map/Level12.gltf".
std::string LevelMapPath(int number);
// The level's two title images.
std::string StageTitlePath(int number);
std::string StagePath(int number);

// The words of the level list; the game has one level per word, and level 1
// even when the list is missing or empty. root prefixes "Data/" (tests).
std::vector<std::string> ReadLevelNames(std::vector<std::string>& warnings,
                                        const std::string& root = "");
C_LevelData ReadLevel(int number, const std::string& root = "");
// The links the level files make by position: switch i drives fan i.
void LinkByPosition(C_LevelData& level);
// The levels the list has (0 without one).
int ReadLevelCount();
// A level's name as its Name.txt gives it (its first line, plain letters only), or "Stage N".
std::string ReadStageName(int number);

// The numbers of a level file's complete records, `fields` to a record, in file order (what a
// kind of object reads its records from); a short last record is dropped and named.
std::vector<float> ReadLevelRecords(std::string_view text, const char* file, size_t fields,
                                    std::vector<std::string>& warnings);

// The same readers on text already in memory.
std::vector<std::string> ParseLevelNames(std::string_view text);
std::vector<C_FanRecord> ParseFans(std::string_view text, std::vector<std::string>& warnings);
std::vector<C_SwitchRecord> ParseSwitches(std::string_view text,
                                          std::vector<std::string>& warnings);
std::vector<C_WindSwitchRecord> ParseWindSwitches(std::string_view text,
                                                  std::vector<std::string>& warnings);
// PlayerPos.txt and Goal.txt; false (value untouched) when there are not three numbers.
bool ParsePosition(std::string_view text, const char* file, float3& position,
                   std::vector<std::string>& warnings);
bool ParseDeathLine(std::string_view text, float& deathLine, std::vector<std::string>& warnings);
bool ParseWindNo(std::string_view text, int& windNo, std::vector<std::string>& warnings);

}  // namespace fw
