// breeze-tool level-info, run as level designers run it: in a folder with Data/.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace {

namespace fs = std::filesystem;

class LevelInfoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_tool = std::string(BREEZE_BINARY_DIR) + "/breeze-tool";
        if (!fs::exists(m_tool)) GTEST_SKIP() << "breeze-tool is not built";
        // The test's name is in the path, so different tests of this fixture running at the same
        // time don't share a folder.
        m_dir = fs::temp_directory_path() /
                ("bz_level_info_" +
                 std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what a run that died before TearDown left behind.
        fs::remove_all(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    void Write(const std::string& path, const std::string& text)
    {
        fs::create_directories((m_dir / path).parent_path());
        std::ofstream(m_dir / path, std::ios::binary) << text;
    }
    // The tool's standard output; status receives its exit status.
    std::string Run(const std::string& args, int& status)
    {
        // A test that writes no files still needs the folder, or cd fails and the tool never
        // starts.
        fs::create_directories(m_dir);
        // The paths are quoted to survive spaces, but args is not: the shell splits "1 2" into two
        // arguments and "" into none.
        const std::string command =
            "cd '" + m_dir.string() + "' && '" + m_tool + "' level-info " + args + " 2>/dev/null";
        std::FILE* pipe = popen(command.c_str(), "r");
        std::string out;
        char chunk[4096];
        size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) out.append(chunk, n);
        // The pipe is read to its end first; pclose then waits for the shell and returns a wait
        // status, from which the exit code is taken.
        status = WEXITSTATUS(pclose(pipe));
        return out;
    }

    std::string m_tool;
    fs::path m_dir;
};

TEST_F(LevelInfoTest, PrintsTheLevelAsTheGameReadsIt)
{
    // Names split at spaces and line ends alike, hence a levelCount of 3.
    Write("Data/Levels/LevelList.txt", "First Second\nThird");
    // Lengths lose their fraction, 3.9 to 3 and -0.5 to 0, and the third record stops after two
    // numbers.
    Write("Data/Levels/Level2/Fan.txt", "1 2 3 3.9 90 0\n4 5 6 -0.5 -45 30\n7 8");
    // 0.999 must read as off: it isn't rounded up to 1.
    Write("Data/Levels/Level2/Switch.txt", "0 0 5 1  1 0 5 0.999");
    Write("Data/Levels/Level2/WindSwitch.txt", "9 8 7");
    Write("Data/Levels/Level2/PlayerPos.txt", "0 20 0");
    Write("Data/Levels/Level2/Goal.txt", "30 5 -4");
    Write("Data/Levels/Level2/WindNo.txt", "4");
    int status = -1;
    const auto info = nlohmann::json::parse(Run("2", status));
    EXPECT_EQ(status, 0);
    // DeathLine.txt is left unwritten to get the default and its warning. Parsed values are
    // compared, so key order doesn't matter but array order does.
    const auto expected = nlohmann::json::parse(R"({
        "level": 2,
        "fans": [{"position": [1, 2, 3], "length": 3, "yaw": 90, "pitch": 0},
                 {"position": [4, 5, 6], "length": 0, "yaw": -45, "pitch": 30}],
        "switches": [{"position": [0, 0, 5], "on": true}, {"position": [1, 0, 5], "on": false}],
        "windSwitches": [{"position": [9, 8, 7]}],
        "playerStart": [0, 20, 0], "goal": [30, 5, -4], "deathLine": -1000, "windNo": 4,
        "levelCount": 3,
        "warnings": ["Fan.txt: the last record has 2 of 6 numbers and is dropped",
                     "DeathLine.txt: missing"]})");
    EXPECT_EQ(info, expected) << info.dump(2);
}

TEST_F(LevelInfoTest, RefusesAnythingButALevelNumber)
{
    for (const char* args : {"", "0", "two", "1 2", "-1"}) {
        int status = -1;
        EXPECT_EQ(Run(args, status), "") << args;
        EXPECT_EQ(status, 2) << args;
    }
}

}  // namespace
