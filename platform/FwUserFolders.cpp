/*
 * Works out a player's folders from the environment passed in, names screenshots and fits the
 * picture into a window. The pictures folder is the first candidate that exists on the disk, while
 * the settings and progress folders are built from the variables alone, so they may not exist yet.
 * No folder is created here.
 */
#include "platform/FwUserFolders.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <sstream>
#include <system_error>

#include "platform/FwKeyValueFile.h"

namespace fw {

namespace {

bool IsFolder(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && std::filesystem::is_directory(path, ec);
}

// The value of XDG_PICTURES_DIR="..." in user-dirs.dirs, with $HOME put in.
std::string FromUserDirs(const std::string& file, const std::string& home)
{
    std::string text, why;
    // A file that can't be read counts as one without the line, and the caller goes on to its next
    // choice.
    if (FwReadPlainFile(file, kMostKeyFileBytes, text, why) != FwReadResult::Read) return {};
    std::istringstream in(text);
    std::string line;
    const std::string key = "XDG_PICTURES_DIR=\"";
    while (std::getline(in, line)) {
        // The key is compared first, so back() is not reached on an empty line.
        if (line.compare(0, key.size(), key) != 0 || line.back() != '"') continue;
        std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        if (value.compare(0, 5, "$HOME") == 0) value = home + value.substr(5);
        // With home "/home/u", "$HOME/Shots" becomes "/home/u/Shots". A value that is still
        // relative is passed over and the search goes on.
        if (!value.empty() && value.front() == '/') return value;
    }
    return {};
}

}  // namespace

std::string FwPicturesFolder(const char* (*getenv)(const char*))
{
    // The XDG rules ignore a relative path, in every variable.
    auto env = [&](const char* name) {
        const char* v = getenv(name);
        return std::string(v && v[0] == '/' ? v : "");
    };
    const std::string home = env("HOME");
    if (IsFolder(env("XDG_PICTURES_DIR"))) return env("XDG_PICTURES_DIR");
    std::string config = env("XDG_CONFIG_HOME");
    if (config.empty() && !home.empty()) config = home + "/.config";
    if (!config.empty()) {
        const std::string fromFile = FromUserDirs(config + "/user-dirs.dirs", home);
        // A folder named in the file but absent from the disk doesn't end the search.
        if (IsFolder(fromFile)) return fromFile;
    }
    if (!home.empty() && IsFolder(home + "/Pictures")) return home + "/Pictures";
    if (IsFolder(home)) return home;
    return ".";
}

namespace {

std::string GameFolder(const char* (*getenv)(const char*), const char* variable,
                       const char* underHome)
{
    // An empty variable fails the '/' test too, so it counts as unset.
    const char* base = getenv(variable);
    // The XDG rules ignore a relative path.
    if (base && base[0] == '/') return std::string(base) + "/breeze-rig";
    const char* home = getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/" + underHome + "/breeze-rig";
    return {};
}

}  // namespace

std::string FwSettingsFolder(const char* (*getenv)(const char*))
{
    return GameFolder(getenv, "XDG_CONFIG_HOME", ".config");
}

std::string FwProgressFolder(const char* (*getenv)(const char*))
{
    return GameFolder(getenv, "XDG_DATA_HOME", ".local/share");
}

std::string FwScreenshotName(long long secondsSinceEpoch)
{
    const std::time_t t = static_cast<std::time_t>(secondsSinceEpoch);
    std::tm local{};
    localtime_r(&t, &local);
    char name[64];
    std::strftime(name, sizeof name, "breeze-rig-%Y-%m-%d_%H-%M-%S.png", &local);
    return name;
}

FwRect FwLetterbox(int windowWidth, int windowHeight, int pictureWidth, int pictureHeight)
{
    // Besides giving an empty rectangle for a minimised or unset size, this keeps the divisions
    // below from dividing by zero.
    if (windowWidth <= 0 || windowHeight <= 0 || pictureWidth <= 0 || pictureHeight <= 0) return {};
    FwRect r;
    // Compare the shapes in integers: wider than the picture means bars left and right.
    if (static_cast<long long>(windowWidth) * pictureHeight >
        static_cast<long long>(windowHeight) * pictureWidth) {
        // A 1000x500 window and a 1280x720 picture: 720000 > 640000, so the height is 500, the
        // width 888 and x 56.
        r.height = windowHeight;
        r.width =
            static_cast<int>(static_cast<long long>(windowHeight) * pictureWidth / pictureHeight);
    } else {
        r.width = windowWidth;
        r.height =
            static_cast<int>(static_cast<long long>(windowWidth) * pictureHeight / pictureWidth);
    }
    // Halving rounds down, so an odd pixel left over goes to the right or bottom bar.
    r.x = (windowWidth - r.width) / 2;
    r.y = (windowHeight - r.height) / 2;
    return r;
}

}  // namespace fw
