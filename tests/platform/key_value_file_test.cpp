// A player's file: damage costs only the damaged lines, unknown keys survive a rewrite, and a
// write that fails leaves the old file whole.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/FwKeyValueFile.h"

using namespace fw;
namespace fs = std::filesystem;

namespace {

std::string Folder(const std::string& name)
{
    const fs::path dir = fs::path(testing::TempDir()) / ("kv-" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir.string();
}

std::string Read(const std::string& path)
{
    std::ostringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
}

}  // namespace

TEST(KeyValueFile, DamageCostsOnlyTheDamagedLines)
{
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::pair<std::string, std::string>> kept;
        std::vector<std::string> problems;  // after "path:"
    } cases[] = {
        {"good, with comments and spaces",
         "# settings\n\n music_volume =  70 \nfullscreen=on\n",
         {{"music_volume", "70"}, {"fullscreen", "on"}},
         {}},
        {"garbage between good lines",
         "a = 1\n\x01\xff garbage\nb = 2\n",
         {{"a", "1"}, {"b", "2"}},
         {"2: not a key = value line"}},
        {"truncated last line", "a = 1\nmusic_vol", {{"a", "1"}}, {"2: not a key = value line"}},
        {"no key", "= 3\na = 1\n", {{"a", "1"}}, {"1: not a key = value line"}},
        {"a key twice", "a = 1\na = 2\n", {{"a", "2"}}, {"2: a again; the last one counts"}},
        {"an empty value is a value", "a =\n", {{"a", ""}}, {}},
        {"a line far too long",
         "a = " + std::string(5000, 'x') + "\nb = 2\n",
         {{"b", "2"}},
         {"1: not a key = value line"}},
        {"Windows line ends", "a = 1\r\nb = 2\r\n", {{"a", "1"}, {"b", "2"}}, {}},
    };
    const std::string dir = Folder("damage");
    for (const Case& c : cases) {
        const std::string path = dir + "/settings.ini";
        std::ofstream(path, std::ios::binary) << c.text;
        FwKeyValueFile file;
        std::vector<std::string> problems;
        file.Load(path, problems);
        EXPECT_EQ(file.Entries(), c.kept) << c.name;
        std::vector<std::string> expected;
        for (const std::string& p : c.problems) expected.push_back(path + ":" + p);
        EXPECT_EQ(problems, expected) << c.name;
    }
}

TEST(KeyValueFile, MissingFilesAreDefaultsAndFoldersAreProblems)
{
    const std::string dir = Folder("missing");
    FwKeyValueFile file;
    std::vector<std::string> problems;
    file.Load(dir + "/none.ini", problems);
    EXPECT_TRUE(file.Entries().empty());
    EXPECT_TRUE(problems.empty());

    fs::create_directories(dir + "/settings.ini");
    file.Load(dir + "/settings.ini", problems);
    EXPECT_TRUE(file.Entries().empty());
    EXPECT_EQ(problems, std::vector<std::string>{dir + "/settings.ini:0: a folder, not a file"});
}

TEST(KeyValueFile, RewritesKeepUnknownKeysInTheirPlace)
{
    const std::string dir = Folder("rewrite");
    const std::string path = dir + "/deeper/settings.ini";
    fs::create_directories(dir + "/deeper");
    std::ofstream(path) << "from_a_newer_game = yes\nmusic_volume = 70\n";
    FwKeyValueFile file;
    std::vector<std::string> problems;
    file.Load(path, problems);
    file.Set("music_volume", "40");
    file.Set("invert_look", "off");
    ASSERT_TRUE(file.Save(path, "BREEZE RIG settings\nwritten by the game"));
    EXPECT_EQ(Read(path),
              "# BREEZE RIG settings\n# written by the game\nfrom_a_newer_game = yes\n"
              "music_volume = 40\ninvert_look = off\n");
    EXPECT_FALSE(fs::exists(path + ".tmp"));

    // Saving makes the folders it needs.
    ASSERT_TRUE(file.Save(dir + "/new/folder/settings.ini", ""));
    FwKeyValueFile again;
    again.Load(dir + "/new/folder/settings.ini", problems);
    EXPECT_EQ(again.Entries(), file.Entries());
    EXPECT_TRUE(problems.empty());
}

TEST(KeyValueFile, AFailedWriteLeavesTheOldFileWhole)
{
    const std::string dir = Folder("failed");
    const std::string path = dir + "/settings.ini";
    std::ofstream(path) << "a = 1\n";
    FwKeyValueFile file;
    file.Set("a", "2");
    // The temporary file cannot be made where a folder of its name stands.
    fs::create_directories(path + ".tmp");
    EXPECT_FALSE(file.Save(path, ""));
    EXPECT_EQ(Read(path), "a = 1\n");
    // Nor can the file go where a file stands in for its folder.
    EXPECT_FALSE(file.Save(path + "/settings.ini", ""));
    EXPECT_EQ(Read(path), "a = 1\n");
}
