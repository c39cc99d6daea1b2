// A player's file: damage costs only the damaged lines, reading is bounded, unknown keys
// survive a rewrite, a write that fails leaves the old file whole, and games saving at once
// never spoil each other's files.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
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

// Runs body in a child process whose files cannot grow past a few bytes, as on a full disk;
// true when it returned true.
static bool OnAFullDisk(const std::function<bool()>& body)
{
    const pid_t child = fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{16, 16};
        setrlimit(RLIMIT_FSIZE, &limit);
        _exit(body() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(KeyValueFile, AFailedWriteLeavesTheOldFileWhole)
{
    const std::string dir = Folder("failed");
    const std::string path = dir + "/settings.ini";
    std::ofstream(path) << "a = 1\n";
    FwKeyValueFile file;
    file.Set("a", "a value longer than the disk has room for");
    EXPECT_FALSE(OnAFullDisk([&] { return file.Save(path, ""); }));
    EXPECT_EQ(Read(path), "a = 1\n");
    // Nor can the file go where a file stands in for its folder.
    EXPECT_FALSE(file.Save(path + "/settings.ini", ""));
    EXPECT_EQ(Read(path), "a = 1\n");
    EXPECT_EQ(fs::directory_iterator(dir)->path(), path) << "no temporary file is left";
}

// Only plain files are read, and only up to a bound checked before reading: a FIFO, a device
// or a huge file in the file's place is refused at once, never waited on or read whole.
TEST(KeyValueFile, OnlyPlainFilesOfABoundedSizeAreRead)
{
    const std::string dir = Folder("bounded");
    ASSERT_EQ(mkfifo((dir + "/fifo").c_str(), 0644), 0);
    fs::create_directories(dir + "/folder");
    std::ofstream(dir + "/plain") << "a = 1\n";
    fs::create_symlink(dir + "/plain", dir + "/link");
    // A sparse file: a gigabyte that takes no room.
    std::ofstream(dir + "/huge").close();
    fs::resize_file(dir + "/huge", 1ull << 30);
    const struct {
        std::string path;
        FwReadResult result;
        const char* why;
    } cases[] = {
        {dir + "/none", FwReadResult::Missing, ""},
        {dir + "/plain", FwReadResult::Read, ""},
        {dir + "/link", FwReadResult::Read, ""},
        {dir + "/fifo", FwReadResult::Refused, "not a plain file"},
        {"/dev/zero", FwReadResult::Refused, "not a plain file"},
        {dir + "/folder", FwReadResult::Refused, "a folder, not a file"},
        {dir + "/huge", FwReadResult::Refused, "larger than 1048576 bytes"},
    };
    for (const auto& c : cases) {
        std::string text, why;
        EXPECT_EQ(FwReadPlainFile(c.path, kMostKeyFileBytes, text, why), c.result) << c.path;
        EXPECT_EQ(why, c.why) << c.path;
        EXPECT_EQ(text, c.result == FwReadResult::Read ? "a = 1\n" : "") << c.path;
    }
    FwKeyValueFile file;
    std::vector<std::string> problems;
    file.Load(dir + "/fifo", problems);
    EXPECT_EQ(problems, std::vector<std::string>{dir + "/fifo:0: not a plain file"});
}

// However much damage a file holds, what is kept and what is said stay bounded: keys past
// the most a file may hold are left out, and problems past the first few are counted.
TEST(KeyValueFile, DamageAndKeysAreBounded)
{
    std::string text;
    for (size_t i = 0; i < kMostKeys + 10; ++i) text += "key" + std::to_string(i) + " = 1\n";
    FwKeyValueFile file;
    std::vector<std::string> problems;
    file.Parse(text, "many.ini", problems);
    EXPECT_EQ(file.Entries().size(), kMostKeys);
    EXPECT_EQ(problems, std::vector<std::string>{"many.ini:1025: more than 1024 keys; this one "
                                                 "and the rest are left out"});
    EXPECT_EQ(*file.Get("key1023"), "1");

    problems.clear();
    file.Parse(
        "a = 1\n" + std::string(100000, '\n') + std::string(5000, '!') + "\n" +
            [] {
                std::string junk;
                for (int i = 0; i < 1000; ++i) junk += "junk\n";
                return junk;
            }(),
        "junk.ini", problems);
    EXPECT_EQ(file.Entries().size(), 1u);
    ASSERT_EQ(problems.size(), kMostProblems + 1);
    EXPECT_EQ(problems[0], "junk.ini:100002: not a key = value line");
    EXPECT_EQ(problems.back(), "junk.ini: 981 more lines could not be read");
}

// A symlinked file is written through to its target: the link stays a link.
TEST(KeyValueFile, ASymlinkedFileIsWrittenThrough)
{
    const std::string dir = Folder("symlink");
    fs::create_directories(dir + "/dotfiles");
    std::ofstream(dir + "/dotfiles/settings.ini") << "a = 1\n";
    fs::create_symlink("dotfiles/settings.ini", dir + "/settings.ini");
    FwKeyValueFile file;
    file.Set("a", "2");
    ASSERT_TRUE(file.Save(dir + "/settings.ini", ""));
    EXPECT_TRUE(fs::is_symlink(dir + "/settings.ini"));
    EXPECT_EQ(Read(dir + "/dotfiles/settings.ini"), "a = 2\n");
}

// Processes saving one file at once never fail for each other, and a reader at the same time
// sees one whole file or the other, never an empty or half one.
TEST(KeyValueFile, SavesAtOnceNeverFailOrShowHalfAFile)
{
    const std::string dir = Folder("at-once");
    const std::string path = dir + "/progress.ini";
    const std::string padding(2000, 'x');
    FwKeyValueFile first;
    first.Set("pad", padding);
    ASSERT_TRUE(first.Save(path, ""));
    std::vector<pid_t> writers;
    for (int w = 0; w < 2; ++w) {
        const pid_t child = fork();
        if (child == 0) {
            int failed = 0;
            for (int i = 0; i < 300; ++i) {
                FwKeyValueFile file;
                file.Set("writer", std::to_string(w));
                file.Set("pad", padding);
                if (!file.Save(path, "")) ++failed;
            }
            _exit(failed == 0 ? 0 : 1);
        }
        writers.push_back(child);
    }
    int torn = 0;
    for (int i = 0; i < 2000; ++i) {
        std::string text, why;
        if (FwReadPlainFile(path, kMostKeyFileBytes, text, why) != FwReadResult::Read ||
            text.find("pad = " + padding + "\n") == std::string::npos)
            ++torn;
    }
    for (const pid_t child : writers) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed";
    }
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1)
        << "every temporary file is gone";
}
