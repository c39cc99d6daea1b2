/*
 * Checks which data folder is chosen, by building exe, share and work branches under the test's
 * temporary folder and putting a level list in only some of them for each case.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/FwDataSearch.h"

using namespace fw;
namespace fs = std::filesystem;

// Next to the program, then installed, then the working folder: the first with a level
// list wins, and a folder without one is passed over.
TEST(DataSearch, TriesNextToTheProgramThenInstalledThenWorkingFolder)
{
    const fs::path root = fs::path(testing::TempDir()) / "data-search";
    fs::remove_all(root);
    auto makeData = [&](const std::string& name, bool withList) {
        const fs::path data = root / name / "Data";
        fs::create_directories(data / "Levels");
        // The Data folder exists either way, so a case without the list shows that a bare folder
        // is not enough to be chosen.
        if (withList) std::ofstream(data / "Levels/LevelList.txt") << "Level1\n";
        return data.string();
    };
    // installed is already a Data folder, while exe and work are parents that get "/Data" added.
    const std::string exe = (root / "exe").string(), installed = makeData("share", true),
                      work = (root / "work").string();
    // The second candidate is never created by this test, so the search has to step over a missing
    // folder to reach installed.
    EXPECT_EQ(FwDataCandidates(exe, installed, work),
              (std::vector<std::string>{exe + "/Data", exe + "/../share/breeze-rig/Data", installed,
                                        work + "/Data"}));

    struct Case {
        const char* name;
        bool exeData, installedData, workData;
        std::string expected;
    } cases[] = {
        {"all three", true, true, true, exe + "/Data"},
        {"installed and working", false, true, true, installed},
        {"working only", false, false, true, work + "/Data"},
        {"none", false, false, false, ""},
    };
    for (const Case& c : cases) {
        // A list left by an earlier case would win wrongly: the first case's exe folder would hide
        // the installed one in the second.
        fs::remove_all(root);
        makeData("exe", c.exeData);
        makeData("share", c.installedData);
        makeData("work", c.workData);
        EXPECT_EQ(FwFindDataFolder(FwDataCandidates(exe, installed, work)), c.expected) << c.name;
    }
    EXPECT_FALSE(FwExecutableFolder().empty());
}
