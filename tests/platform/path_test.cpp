/*
 * Checks how asked-for paths are mapped to what is on disk. Each test builds a small folder tree
 * and compares the resolver's string result exactly, so the spelling of untouched parts counts
 * too. Two tests change state shared by the whole process, the working folder and the data folder
 * setting, and put it back before they end.
 */
#include <gtest/gtest.h>

#include "platform/FwPath.h"
#include "tests/assets/GltfFixture.h"

using fw::FwResolvePath;

TEST(Path, ResolvesEachComponentWithoutRegardToCase)
{
    fixture::TempDir dir;
    fixture::WriteFile(dir / "Data/Model/Fan/Fan/Fan.gltf", std::string("{}"));
    fixture::WriteFile(dir / "Data/Sound/a.WAV", std::string("x"));
    fixture::WriteFile(dir / "Data/Sound/A.wav", std::string("y"));
    const std::string fan = dir / "Data/Model/Fan/Fan/Fan.gltf";
    // The doubled slash is dropped from the result while "./" is kept, and one component without a
    // match leaves the whole path as asked.
    struct {
        std::string asked, found;
    } cases[] = {
        {fan, fan},
        {dir / "Data/Model/Fan/Fan/fan.gltf", fan},
        {dir / "data/MODEL/fan/fan/FAN.GLTF", fan},
        {dir / "Data/Model/Fan//Fan/fan.gltf", fan},
        {dir / "Data/Model/./Fan/Fan/fan.gltf", dir / "Data/Model/./Fan/Fan/Fan.gltf"},
        // Of two matches the smaller name wins, whatever order the folder lists them in.
        {dir / "Data/Sound/a.wav", dir / "Data/Sound/A.wav"},
        // Nothing matches: the path comes back as asked.
        {dir / "Data/Model/Fan/Fan/fan.glb", dir / "Data/Model/Fan/Fan/fan.glb"},
        {dir / "Data/Model/Fan/Fan.gltf/x", dir / "Data/Model/Fan/Fan.gltf/x"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(FwResolvePath(c.asked), c.found) << c.asked;

    std::vector<unsigned char> bytes;
    // Reading resolves the path too: neither file is spelled A.WAV, so A.wav, the smaller name, is
    // read and gives y.
    EXPECT_TRUE(fw::FwReadWholeFile(dir / "data/sound/A.WAV", bytes));
    EXPECT_EQ(bytes, (std::vector<unsigned char>{'y'}));
    // A folder exists under this name but cannot be read as a file.
    EXPECT_FALSE(fw::FwReadWholeFile(dir / "Data/Sound", bytes));
    EXPECT_FALSE(fw::FwReadWholeFile(dir / "Data/Sound/b.wav", bytes));
}

TEST(Path, ResolvesRelativePathsFromTheWorkingFolder)
{
    fixture::TempDir dir;
    fixture::WriteFile(dir / "Levels/LevelList.txt", std::string("1"));
    auto old = std::filesystem::current_path();
    std::filesystem::current_path(dir.path);
    EXPECT_EQ(FwResolvePath("levels/levellist.txt"), "Levels/LevelList.txt");
    EXPECT_EQ(FwResolvePath("./LEVELS/levellist.TXT"), "./Levels/LevelList.txt");
    // The checks above are EXPECTs, which carry on after a failure, so this line is still reached.
    std::filesystem::current_path(old);
}

TEST(Path, AnotherDataFolderStandsInForData)
{
    fixture::TempDir dir;
    fixture::WriteFile(dir / "mine/Levels/LevelList.txt", std::string("1"));
    fw::FwDataFolder() = dir / "mine";
    struct {
        std::string asked, found;
    } cases[] = {
        {"Data/Levels/LevelList.txt", dir / "mine/Levels/LevelList.txt"},
        {"Data/levels/levellist.txt", dir / "mine/Levels/LevelList.txt"},
        {"Data", dir / "mine"},
        // Only the game's own Data/ prefix moves.
        {"DataX/a.txt", "DataX/a.txt"},
        {"out/Data/a.txt", "out/Data/a.txt"},
    };
    for (const auto& c : cases) EXPECT_EQ(FwResolvePath(c.asked), c.found) << c.asked;
    // The setting outlives the test; once it is empty, Data/ paths are no longer moved.
    fw::FwDataFolder().clear();
    EXPECT_EQ(FwResolvePath("Data/Levels/LevelList.txt"), "Data/Levels/LevelList.txt");
}
