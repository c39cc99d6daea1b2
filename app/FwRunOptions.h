#pragma once
// Options for tests, replays and level design. With none the game runs as a player expects.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "graphics/FwGpu.h"

namespace fw {

struct FwScreenshot {
    uint64_t frame = 0;
    std::string path;
};

struct FwRunOptions {
    bool help = false;     // print the options and exit
    bool version = false;  // print the version and exit
    bool headless = false;
    bool fullscreen = false;  // start in a borderless fullscreen window
    bool pacing = true;
    int64_t frames = -1;  // -1: until the window closes
    std::string inputPath;
    std::string recordPath;
    std::string dataFolder;     // read the game's files from here instead of ./Data
    std::string tracePath;      // one JSON line per frame
    std::string audioPath;      // write what is heard to this WAV (stereo, 16-bit, 44.1 kHz)
    std::string statsPath;      // one CSV row of frame cost per frame
    std::string profileFolder;  // the player's settings from here, whatever the run
    bool autoplay = false;      // play each stage by its Route.txt
    bool autoplayLoop = false;  // and start again from the title, for runs longer than a game
    int64_t randomSeed = -1;    // 0 and up: random but repeatable keys and mouse from this seed
    int firstLevel = 0;         // above 0: start in the game at this level, without the title
    int drawEvery = 1;          // draw only every Nth frame (as a slow browser would)
    FwGpuBackend renderer = FwGpuBackend::OpenGl;  // Null: the simulation without pictures
    // The world's resolution as a part of the picture's: kRenderScaleAuto follows the
    // machine's speed, kRenderScaleDefault picks by the run (see RenderScaleOf).
    float renderScale = kRenderScaleDefault;
    static constexpr float kRenderScaleAuto = 0.0f;
    static constexpr float kRenderScaleDefault = -1.0f;
    static constexpr float kRenderScaleMin = 0.25f;
    std::vector<FwScreenshot> screenshots;
    // A board's checks: print the stages' identities, or play a kept run against its claim.
    bool listStages = false;
    std::string verifyPath;    // the kept run to play
    std::string verifiedPath;  // where the run as played here is written when it holds
};

// A plain decimal number ("0.5", "2", ".25"): no sign, spaces, exponent words or infinities;
// false for anything else. (from_chars would do, but the browser's library has none for floats.)
bool FwParsePlainNumber(const std::string& text, float& out);

// Runs that replay or check the game: they keep a player's files (settings, progress) out of
// it unless a profile folder is named.
bool FwKeepsToTheDesign(const FwRunOptions& options);

// The scale a run draws the world at, or kRenderScaleAuto: unless told, auto for a paced run
// and 1 for an unpaced one or one that takes screenshots, so neither a benchmark's nor a
// test's picture depends on the machine's speed.
float RenderScaleOf(const FwRunOptions& options);

// One option the game takes, as both the parser and --help see it.
struct FwRunOption {
    const char* name;
    const char* argument;  // its placeholder in the help, or nullptr for a switch
    const char* help;      // '\n' starts a further line under the first
    // Takes the argument (empty for a switch). On a bad one, false with why, worded to
    // follow the option's name: "needs ...".
    bool (*set)(const std::string& value, FwRunOptions& options, std::string& why);
};
std::span<const FwRunOption> RunOptionTable();

// Parses argv; on a bad option returns false with a message for stderr.
bool ParseRunOptions(int argc, char** argv, FwRunOptions& options, std::string& error);
const char* RunOptionsUsage();
// The error for an argument that names no option, with the nearest option when it is close.
std::string UnknownOption(const std::string& arg);
// Every option, one line each.
const char* RunOptionsHelp();

}  // namespace fw
