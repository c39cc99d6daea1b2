// Reading the level list and the seven files of a level.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "game/stage/C_LevelReader.h"

namespace {

using fw::C_LevelData;
using fw::float3;

// Matches a piece of a warning, so a test pins the telling words and not the whole sentence. An
// empty piece would match any warning, so cases that expect none check the list for emptiness
// instead.
bool HasWarning(const std::vector<std::string>& warnings, const std::string& part)
{
    for (const auto& w : warnings)
        if (w.find(part) != std::string::npos) return true;
    return false;
}

// A Data/ folder of its own under the temporary directory.
class LevelFilesTest : public ::testing::Test {
protected:
    // The folder is named after the running test so that tests of this fixture do not share files,
    // and removing it clears what an interrupted run left. Nothing is created until the first
    // Write. The closing slash is needed because Write joins the path on as plain text.
    void SetUp() override
    {
        m_root = (std::filesystem::temp_directory_path() /
                  ("bz_levels_" +
                   std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())))
                     .string() +
                 "/";
        std::filesystem::remove_all(m_root);
    }
    void TearDown() override { std::filesystem::remove_all(m_root); }

    // An output stream does not create folders, so the parents are made first. Binary mode keeps
    // line breaks as the test spelled them, and the unnamed stream closes at the end of its
    // statement, so the file is complete before it is read.
    void Write(const std::string& path, const std::string& text)
    {
        const std::filesystem::path full = m_root + path;
        std::filesystem::create_directories(full.parent_path());
        std::ofstream(full, std::ios::binary) << text;
    }
    void WriteLevel(int number, const char* file, const std::string& text)
    {
        Write(fw::LevelFilePath(number, file), text);
    }

    std::string m_root;
};

TEST(LevelPaths, NumberIsWrittenWithoutLeadingZeros)
{
    EXPECT_EQ(fw::LevelFilePath(12, "Fan.txt"), "Data/Levels/Level12/Fan.txt");
    EXPECT_EQ(fw::LevelFilePath(9, "WindNo.txt"), "Data/Levels/Level9/WindNo.txt");
    EXPECT_EQ(fw::LevelMapPath(12), "Data/Model/Map/Level12.gltf");
    EXPECT_EQ(fw::StageTitlePath(3), "Data/Texture/Text/Stages/Stage3/Stage_Title.png");
    EXPECT_EQ(fw::StagePath(10), "Data/Texture/Text/Stages/Stage10/Stage.png");
}

TEST(FanRecords, AreReadInFileOrderWhateverTheLineBreaks)
{
    std::vector<std::string> warnings;
    // Eighteen numbers make three records of six. The third runs over four lines: 13, 14 and 15
    // are its position, then 16, 17 and 18 its length, yaw and pitch.
    auto fans = fw::ParseFans("1 2 3 4 5 6\n7 8 9\t10 11 12\r\n13\n14\n15 16 17 18", warnings);
    ASSERT_EQ(fans.size(), 3u);
    EXPECT_EQ(fans[0].position, (float3{1, 2, 3}));
    EXPECT_EQ(fans[0].length, 4);
    EXPECT_EQ(fans[0].yaw, 5);
    EXPECT_EQ(fans[0].pitch, 6);
    EXPECT_EQ(fans[1].position, (float3{7, 8, 9}));
    EXPECT_EQ(fans[2].position, (float3{13, 14, 15}));
    EXPECT_EQ(fans[2].pitch, 18);
    EXPECT_TRUE(warnings.empty());

    // Twelve numbers on one line are two fans.
    EXPECT_EQ(fw::ParseFans("1 2 3 4 5 6 7 8 9 10 11 12", warnings).size(), 2u);
}

TEST(FanRecords, LengthIsTruncatedAndKeptToTheWindColumn)
{
    // The fraction is cut towards zero before the range 0 to 49 is applied: -0.5 becomes 0 and
    // 49.99 becomes 49 without a warning, while 50 and 1e9 are pulled down to 49 and -7 up to 0
    // with one.
    const std::vector<std::pair<const char*, int>> cases = {
        {"3.9", 3}, {"-0.5", 0}, {"0", 0}, {"49.99", 49}, {"50", 49}, {"1e9", 49}, {"-7", 0},
    };
    for (const auto& [text, length] : cases) {
        std::vector<std::string> warnings;
        auto fans = fw::ParseFans(std::string("0 0 0 ") + text + " 0 90", warnings);
        ASSERT_EQ(fans.size(), 1u) << text;
        EXPECT_EQ(fans[0].length, length) << text;
        // Only lengths outside the format are worth a word to the level's author.
        const bool outside =
            length == 49 ? std::string(text) != "49.99" : std::string(text) == "-7";
        // The length alone cannot tell a clamped value from one in range, as 49.99 and 50 both end
        // at 49, so the expectation goes by the text.
        EXPECT_EQ(!warnings.empty(), outside) << text;
    }
}

TEST(SwitchRecords, OnlyExactlyOneStartsOn)
{
    // The number is compared, not its spelling, so 1.0 and +1 count as on. There is no rounding
    // and no test for nonzero: 0.999 and 2 leave the switch off.
    const std::vector<std::pair<const char*, bool>> cases = {
        {"1", true}, {"1.0", true}, {"+1", true}, {"0.999", false}, {"2", false}, {"0", false},
    };
    for (const auto& [text, on] : cases) {
        std::vector<std::string> warnings;
        auto switches = fw::ParseSwitches(std::string("4 5 6 ") + text, warnings);
        ASSERT_EQ(switches.size(), 1u) << text;
        EXPECT_EQ(switches[0].on, on) << text;
        EXPECT_EQ(switches[0].position, (float3{4, 5, 6}));
    }
}

struct BadInputCase {
    const char* text;
    size_t fans;
    // A piece of the expected warning; an empty string means that no warning may be given.
    const char* warning;
};

// Reading ends at the first word that is not a number; a record cut short is dropped.
TEST(FanRecords, BadOrShortInputEndsTheFile)
{
    // In the first case 1 to 6 form a fan, 7 and 8 wait for four more, and abc ends the file:
    // those two are dropped and the numbers after abc are not picked up again. 1e99 is far past
    // what a float can hold and counts as no number. The byte order mark is skipped; its literal
    // is split because the hex escape would otherwise swallow the digit 1 after it. Empty text
    // gives no fans and no warning.
    const std::vector<BadInputCase> cases = {
        {"1 2 3 4 5 6 7 8 abc 10 11 12 13 14 15 16 17 18", 1, "\"abc\" is not a number"},
        {"1 2 3 4 5 6 7 8", 1, "2 of 6 numbers"},
        {"1 2 3 4 5 6 3.9x 1 1 1 1 1", 1, "\"3.9x\""},
        {"1 2 3 nan 5 6", 0, "\"nan\""},
        {"1 2 3 4 5 6 1e99 1 1 1 1 1", 1, "\"1e99\""},
        {"1,5 2 3 4 5 6", 0, "\"1,5\""},
        // Hex and doubled signs were never numbers here.
        {"1 2 3 4 5 6 0x10 1 1 1 1 1", 1, "\"0x10\""},
        {"1 2 3 ++4 5 6", 0, "\"++4\""},
        {"+1 -2 3e1 .5 5. 1e-2", 1, ""},
        {"\xEF\xBB\xBF"
         "1 2 3 4 5 6",
         1, ""},
        {"", 0, ""},
    };
    for (const auto& c : cases) {
        std::vector<std::string> warnings;
        EXPECT_EQ(fw::ParseFans(c.text, warnings).size(), c.fans) << c.text;
        if (*c.warning)
            EXPECT_TRUE(HasWarning(warnings, c.warning)) << c.text;
        else
            EXPECT_TRUE(warnings.empty()) << c.text;
    }
}

TEST(WindNo, DirectionsAndNumbersOutsideThem)
{
    struct Case {
        const char* text;
        int windNo;
        bool warned;
    };
    // A fraction is cut, so 4.7 gives 4, and just the first number counts, so the junk after 3
    // goes unnoticed. 7 is kept though it draws a warning, whereas 0 and -2 end up as 3, the same
    // as text with no number.
    const std::vector<Case> cases = {
        {"4", 4, false},   {"1\n", 1, false}, {"7", 7, true}, {"0", 3, true},       {"-2", 3, true},
        {"4.7", 4, false}, {"x", 3, true},    {"", 3, true},  {"3 junk", 3, false},
    };
    for (const auto& c : cases) {
        std::vector<std::string> warnings;
        int windNo = fw::kDefaultWindNo;
        fw::ParseWindNo(c.text, windNo, warnings);
        EXPECT_EQ(windNo, c.windNo) << c.text;
        EXPECT_EQ(!warnings.empty(), c.warned) << c.text;
    }
}

TEST_F(LevelFilesTest, ReadsAWholeLevel)
{
    WriteLevel(2, "Fan.txt", "0 1 2 3 0 90\n10 0 0 5.5 45 0\n20 0 0 2 -90 30\n");
    WriteLevel(2, "Switch.txt", "0 0 5 1\n10 0 5 0\n");
    WriteLevel(2, "WindSwitch.txt", "1 1 1 2 2 2");
    WriteLevel(2, "PlayerPos.txt", "0 20 0\n");
    WriteLevel(2, "Goal.txt", "30 5 -4");
    WriteLevel(2, "DeathLine.txt", "-50");
    WriteLevel(2, "WindNo.txt", "4");
    const C_LevelData level = fw::ReadLevel(2, m_root);
    ASSERT_EQ(level.fans.size(), 3u);
    EXPECT_EQ(level.fans[1].length, 5);
    EXPECT_EQ(level.fans[2].yaw, -90);
    // Two switches for three fans: each drives the fan of its place, the third fan has none.
    ASSERT_EQ(level.switches.size(), 2u);
    EXPECT_TRUE(level.switches[0].on);
    EXPECT_FALSE(level.switches[1].on);
    EXPECT_EQ(level.switches[0].drives, (std::vector<fw::C_ObjectId>{{"fan", 0}}));
    EXPECT_EQ(level.switches[1].drives, (std::vector<fw::C_ObjectId>{{"fan", 1}}));
    ASSERT_EQ(level.windSwitches.size(), 2u);
    EXPECT_EQ(level.windSwitches[1].position, (float3{2, 2, 2}));
    EXPECT_EQ(level.playerStart, (float3{0, 20, 0}));
    EXPECT_EQ(level.goal, (float3{30, 5, -4}));
    EXPECT_EQ(level.deathLine, -50);
    EXPECT_EQ(level.windNo, 4);
    EXPECT_TRUE(level.warnings.empty());
}

TEST_F(LevelFilesTest, MissingFilesLeaveDefaultsAndAreNamed)
{
    WriteLevel(5, "Goal.txt", "1 2");  // short: the goal stays at the origin
    const C_LevelData level = fw::ReadLevel(5, m_root);
    EXPECT_TRUE(level.fans.empty() && level.switches.empty() && level.windSwitches.empty());
    EXPECT_EQ(level.playerStart, (float3{}));
    EXPECT_EQ(level.goal, (float3{}));
    EXPECT_EQ(level.deathLine, fw::kDefaultDeathLine);
    EXPECT_EQ(level.windNo, 3);
    // Goal.txt is left out because it exists and is reported as short instead. One absent file
    // does not end the reading of the rest.
    for (const char* file : {"Fan.txt", "Switch.txt", "WindSwitch.txt", "PlayerPos.txt",
                             "DeathLine.txt", "WindNo.txt"})
        EXPECT_TRUE(HasWarning(level.warnings, std::string(file) + ": missing")) << file;
    EXPECT_TRUE(HasWarning(level.warnings, "Goal.txt: needs 3 numbers, has 2"));
}

TEST_F(LevelFilesTest, LevelTwelveIsReadFromItsOwnFolder)
{
    // The levels hold different numbers of fans, one and two, so taking Level1 for Level12 or the
    // reverse gives a wrong count.
    WriteLevel(1, "Fan.txt", "1 1 1 1 1 1");
    WriteLevel(12, "Fan.txt", "12 12 12 12 12 12 12 12 12 12 12 12");
    EXPECT_EQ(fw::ReadLevel(12, m_root).fans.size(), 2u);
    EXPECT_EQ(fw::ReadLevel(1, m_root).fans.size(), 1u);
}

TEST_F(LevelFilesTest, FileNamesNeedNotMatchInCase)
{
    // Where the file system tells case apart, this is not the name LevelFilePath spells, so the
    // reader has to search without regard to case.
    Write("Data/Levels/Level3/FAN.TXT", "1 2 3 4 5 6");
    Write("Data/levels/level3/windno.txt", "2");
    EXPECT_EQ(fw::ReadLevel(3, m_root).fans.size(), 1u);
}

TEST_F(LevelFilesTest, LevelListHasNoLimitOnWordsOrTheirLength)
{
    std::string list;
    // Every seventh name ends in a line break, the others in a space. 120 leaves 1 when divided by
    // 7, so a space follows Stage120 and the long word stands alone as name 121.
    for (int i = 1; i <= 120; ++i) list += "Stage" + std::to_string(i) + (i % 7 ? " " : "\n");
    list += std::string(300, 'L');
    Write("Data/Levels/LevelList.txt", list);
    std::vector<std::string> warnings;
    const auto names = fw::ReadLevelNames(warnings, m_root);
    ASSERT_EQ(names.size(), 121u);
    EXPECT_EQ(names[119], "Stage120");
    EXPECT_EQ(names[120].size(), 300u);
    EXPECT_TRUE(warnings.empty());
}

TEST_F(LevelFilesTest, MissingOrEmptyLevelListPlaysLevelOne)
{
    std::vector<std::string> warnings;
    EXPECT_TRUE(fw::ReadLevelNames(warnings, m_root).empty());
    EXPECT_TRUE(HasWarning(warnings, "LevelList.txt: missing"));
    Write("Data/Levels/LevelList.txt", " \n\t ");
    // Cleared so that the next check sees what the blank file caused, not the earlier warnings.
    warnings.clear();
    EXPECT_TRUE(fw::ReadLevelNames(warnings, m_root).empty());
    EXPECT_TRUE(HasWarning(warnings, "level 1 is played"));
}

}  // namespace
