#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "platform/FwUserFolders.h"

using namespace fw;
namespace fs = std::filesystem;

namespace {

std::map<std::string, std::string> g_env;

const char* TestEnv(const char* name)
{
    auto it = g_env.find(name);
    return it == g_env.end() ? nullptr : it->second.c_str();
}

}  // namespace

// The picture keeps its shape in any window: bars left and right in a wide window, above
// and below in a tall one, none at its own shape or a multiple of it.
TEST(Letterbox, FitsThePictureCentredWithBlackBars)
{
    struct Case {
        int w, h;
        FwRect expected;
    } cases[] = {
        {1280, 720, {0, 0, 1280, 720}},
        {1920, 1080, {0, 0, 1920, 1080}},
        {1920, 1200, {0, 60, 1920, 1080}},
        {2560, 1080, {320, 0, 1920, 1080}},
        {800, 800, {0, 175, 800, 450}},
        {1366, 768, {0, 0, 1365, 768}},
        {0, 720, {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FwLetterbox(c.w, c.h, 1280, 720), c.expected) << c.w << " x " << c.h;
}

// $XDG_PICTURES_DIR, then user-dirs.dirs, then ~/Pictures, then home; a folder that does
// not exist is passed over, and so is a relative one.
TEST(UserFolders, PicturesFolderFollowsTheFreedesktopOrder)
{
    const fs::path home = fs::path(testing::TempDir()) / "home";
    fs::remove_all(home);
    fs::create_directories(home / ".config");
    g_env = {{"HOME", home.string()}};
    EXPECT_EQ(FwPicturesFolder(TestEnv), home.string());
    fs::create_directories(home / "Pictures");
    EXPECT_EQ(FwPicturesFolder(TestEnv), (home / "Pictures").string());
    fs::create_directories(home / "Bilder");
    std::ofstream(home / ".config/user-dirs.dirs")
        << "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
           "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    EXPECT_EQ(FwPicturesFolder(TestEnv), (home / "Bilder").string());
    g_env["XDG_PICTURES_DIR"] = (home / "missing").string();
    EXPECT_EQ(FwPicturesFolder(TestEnv), (home / "Bilder").string());
    g_env["XDG_PICTURES_DIR"] = (home / "Pictures").string();
    EXPECT_EQ(FwPicturesFolder(TestEnv), (home / "Pictures").string());
    // Relative folders are ignored, however they would resolve from here.
    const fs::path here = fs::relative(home, fs::current_path());
    fs::remove(home / ".config/user-dirs.dirs");
    fs::create_directories(home / "rel-config");
    std::ofstream(home / "rel-config/user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    g_env = {{"HOME", home.string()},
             {"XDG_CONFIG_HOME", (here / "rel-config").string()},
             {"XDG_PICTURES_DIR", (here / "Bilder").string()}};
    EXPECT_EQ(FwPicturesFolder(TestEnv), (home / "Pictures").string());
    g_env = {{"HOME", here.string()}};
    EXPECT_EQ(FwPicturesFolder(TestEnv), ".");
    g_env = {};
    EXPECT_EQ(FwPicturesFolder(TestEnv), ".");

    const std::string name = FwScreenshotName(1800000000);
    EXPECT_EQ(name.rfind("breeze-rig-20", 0), 0u) << name;
    EXPECT_EQ(name.size(), std::string("breeze-rig-2027-01-15_08-00-00.png").size()) << name;
}

// The player's settings and progress: the XDG base folders when they are absolute paths,
// else the usual places under home, else nowhere.
TEST(UserFolders, SettingsAndProgressFollowTheXdgBaseFolders)
{
    struct Case {
        std::map<std::string, std::string> env;
        const char* config;
        const char* data;
    } cases[] = {
        {{{"HOME", "/home/p"}}, "/home/p/.config/breeze-rig", "/home/p/.local/share/breeze-rig"},
        {{{"HOME", "/home/p"}, {"XDG_CONFIG_HOME", "/c"}, {"XDG_DATA_HOME", "/d"}},
         "/c/breeze-rig",
         "/d/breeze-rig"},
        {{{"HOME", "/home/p"}, {"XDG_CONFIG_HOME", "rel"}, {"XDG_DATA_HOME", ""}},
         "/home/p/.config/breeze-rig",
         "/home/p/.local/share/breeze-rig"},
        {{}, "", ""},
    };
    for (const Case& c : cases) {
        g_env = c.env;
        EXPECT_EQ(FwSettingsFolder(TestEnv), c.config);
        EXPECT_EQ(FwProgressFolder(TestEnv), c.data);
    }
    g_env.clear();
}
