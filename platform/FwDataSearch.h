#pragma once
// Where a player's copy of the game keeps its Data/: next to the executable (an unpacked
// build), then the installed data folder, then the working folder. --data overrides all.

#include <string>
#include <vector>

namespace fw {

// The candidates in the order they are tried. The installed data is looked for where an
// install put it relative to the program (so a tree installed under any prefix works), then
// at the folder the build was configured to install to.
std::vector<std::string> FwDataCandidates(const std::string& executableFolder,
                                          const std::string& installedFolder,
                                          const std::string& workingFolder);
// From the bin folder to the installed Data/ in the usual prefix layout.
constexpr const char* kInstalledDataFromBin = "../share/breeze-rig/Data";
// The first candidate that holds a level list; empty when none does (the game then reads
// ./Data, and whatever is missing draws or plays nothing).
std::string FwFindDataFolder(const std::vector<std::string>& candidates);
// The folder of the running program, from /proc/self/exe; empty when unknown.
std::string FwExecutableFolder();

}  // namespace fw
