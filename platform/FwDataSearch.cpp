/*
 * Lists the folders that may hold the game's data and picks the first with a Levels/LevelList.txt
 * in it. FwExecutableFolder's result fits the first argument of FwDataCandidates, whose list goes
 * to FwFindDataFolder; an empty string means unknown or not found throughout.
 */
#include "platform/FwDataSearch.h"

#include <filesystem>
#include <system_error>

namespace fw {

std::vector<std::string> FwDataCandidates(const std::string& executableFolder,
                                          const std::string& installedFolder,
                                          const std::string& workingFolder)
{
    std::vector<std::string> out;
    // Without this check an unknown folder would become "/Data" at the root of the file system.
    if (!executableFolder.empty()) {
        out.push_back(executableFolder + "/Data");
        out.push_back(executableFolder + "/" + kInstalledDataFromBin);
    }
    if (!installedFolder.empty()) out.push_back(installedFolder);
    if (!workingFolder.empty()) out.push_back(workingFolder + "/Data");
    return out;
}

std::string FwFindDataFolder(const std::vector<std::string>& candidates)
{
    std::error_code ec;
    // With an error code the test does not throw on a file system error, so a folder that cannot
    // be read is passed over and the search goes on.
    for (const std::string& folder : candidates)
        if (std::filesystem::is_regular_file(folder + "/Levels/LevelList.txt", ec)) return folder;
    return {};
}

std::string FwExecutableFolder()
{
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

}  // namespace fw
