#pragma once
// Where a desktop user keeps things, the freedesktop way, and the letterbox a fixed-size
// picture gets in a window of another shape.

#include <string>

namespace fw {

// The pictures folder: $XDG_PICTURES_DIR, else the XDG_PICTURES_DIR line of
// $XDG_CONFIG_HOME/user-dirs.dirs (default ~/.config), else ~/Pictures, else $HOME, else ".".
// getenv is the environment to read (tests pass their own).
std::string FwPicturesFolder(const char* (*getenv)(const char*));
// Where the game keeps a player's settings: $XDG_CONFIG_HOME/breeze-rig when that is an
// absolute path, else ~/.config/breeze-rig; empty without either.
std::string FwSettingsFolder(const char* (*getenv)(const char*));
// Where it keeps their progress: $XDG_DATA_HOME/breeze-rig, else ~/.local/share/breeze-rig.
std::string FwProgressFolder(const char* (*getenv)(const char*));
// A screenshot's file name from the local date and time: breeze-rig-YYYY-MM-DD_HH-MM-SS.png.
std::string FwScreenshotName(long long secondsSinceEpoch);

struct FwRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const FwRect&) const = default;
};
// The largest rectangle of the picture's shape that fits the window, centred: black bars
// above and below or left and right.
FwRect FwLetterbox(int windowWidth, int windowHeight, int pictureWidth, int pictureHeight);

}  // namespace fw
