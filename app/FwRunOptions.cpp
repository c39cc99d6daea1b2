#include "app/FwRunOptions.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fw {

namespace {
bool ParseCount(const std::string& text, int64_t& out)
{
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty() && out >= 0;
}
bool ParseScale(const std::string& text, float& out)
{
    if (text == "auto") {
        out = FwRunOptions::kRenderScaleAuto;
        return true;
    }
    return FwParsePlainNumber(text, out) && out >= FwRunOptions::kRenderScaleMin && out <= 1.0f;
}

}  // namespace

bool FwParsePlainNumber(const std::string& text, float& out)
{
    if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '.'))
        return false;
    char* end = nullptr;
    out = std::strtof(text.c_str(), &end);
    return end == text.c_str() + text.size() && std::isfinite(out);
}

float RenderScaleOf(const FwRunOptions& options)
{
    if (options.renderScale != FwRunOptions::kRenderScaleDefault) return options.renderScale;
    return options.pacing && options.screenshots.empty() ? FwRunOptions::kRenderScaleAuto : 1.0f;
}

const char* RunOptionsUsage() { return "usage: breeze-rig [OPTION]...   (--help lists them)\n"; }

const char* RunOptionsHelp()
{
    return "usage: breeze-rig [OPTION]...\n"
           "Roll the rig through the stages: W A S D move, Space jumps and opens the kite,\n"
           "the mouse turns the camera, Left Shift looks at the goal, K skips a stage,\n"
           "F11 toggles fullscreen, F12 saves a screenshot to your pictures folder.\n"
           "\n"
           "  --help                   print this and exit\n"
           "  --version                print the version and exit\n"
           "  --fullscreen             start fullscreen (F11 or Alt+Enter toggles it)\n"
           "  --headless               no window on screen, silent audio\n"
           "  --frames N               end after N frames\n"
           "  --no-pacing              run frames as fast as possible\n"
           "  --input FILE             take keys and mouse from an input script\n"
           "  --record FILE            write the live input as an input script\n"
           "  --screenshot N:FILE.png  write the picture of frame N (repeatable)\n"
           "  --data DIR               read the game's files from DIR instead of ./Data\n"
           "  --trace FILE             write one JSON line per frame describing the game\n"
           "  --stats FILE             write one CSV row per frame of what it cost\n"
           "  --audio FILE.wav         write what is heard to a WAV (stereo, 16-bit, 44.1 kHz)\n"
           "  --level N                start in the game at stage N, without the title\n"
           "  --autoplay               play every stage by its route, then stop on the title\n"
           "  --autoplay-loop          play by the routes game after game\n"
           "  --random-input SEED      random but repeatable keys and mouse\n"
           "  --renderer gl|null       null: the whole game without drawing\n"
           "  --profile DIR            keep the player's settings in DIR (any run; scripted\n"
           "                           and test runs otherwise use none)\n"
           "  --render-scale auto|S    draw the 3D scene at S (0.25 to 1) of the picture's\n"
           "                           resolution; auto follows the machine's speed (the\n"
           "                           default, but 1 with --no-pacing or --screenshot)\n"
           "  --draw-every N           play every frame but draw only every Nth\n";
}

bool ParseRunOptions(int argc, char** argv, FwRunOptions& options, std::string& error)
{
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--version") {
            options.version = true;
        } else if (arg == "--fullscreen") {
            options.fullscreen = true;
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--no-pacing") {
            options.pacing = false;
        } else if (arg == "--frames") {
            if (!value(v)) return false;
            if (!ParseCount(v, options.frames)) {
                error = "--frames needs a whole number, not '" + v + "'";
                return false;
            }
        } else if (arg == "--input") {
            if (!value(options.inputPath)) return false;
        } else if (arg == "--record") {
            if (!value(options.recordPath)) return false;
        } else if (arg == "--data") {
            if (!value(options.dataFolder)) return false;
        } else if (arg == "--autoplay") {
            options.autoplay = true;
        } else if (arg == "--autoplay-loop") {
            options.autoplay = options.autoplayLoop = true;
        } else if (arg == "--random-input") {
            if (!value(v)) return false;
            if (!ParseCount(v, options.randomSeed)) {
                error = "--random-input needs a whole number seed, not '" + v + "'";
                return false;
            }
        } else if (arg == "--draw-every") {
            int64_t every = 0;
            if (!value(v)) return false;
            if (!ParseCount(v, every) || every < 1 || every > 1000000) {
                error = "--draw-every needs a whole number from 1, not '" + v + "'";
                return false;
            }
            options.drawEvery = static_cast<int>(every);
        } else if (arg == "--level") {
            int64_t level = 0;
            if (!value(v)) return false;
            if (!ParseCount(v, level) || level < 1 || level > 1000000) {
                error = "--level needs a level number from 1, not '" + v + "'";
                return false;
            }
            options.firstLevel = static_cast<int>(level);
        } else if (arg == "--trace") {
            if (!value(options.tracePath)) return false;
        } else if (arg == "--audio") {
            if (!value(options.audioPath)) return false;
        } else if (arg == "--stats") {
            if (!value(options.statsPath)) return false;
        } else if (arg == "--profile") {
            if (!value(options.profileFolder)) return false;
        } else if (arg == "--renderer") {
            if (!value(v)) return false;
            if (v == "gl") {
                options.renderer = FwGpuBackend::OpenGl;
            } else if (v == "null") {
                options.renderer = FwGpuBackend::Null;
            } else {
                error = "--renderer needs gl or null, not '" + v + "'";
                return false;
            }
        } else if (arg == "--render-scale") {
            if (!value(v)) return false;
            if (!ParseScale(v, options.renderScale)) {
                error = "--render-scale needs auto or a number from 0.25 to 1, not '" + v + "'";
                return false;
            }
        } else if (arg == "--screenshot") {
            if (!value(v)) return false;
            auto colon = v.find(':');
            int64_t frame = 0;
            if (colon == std::string::npos || !ParseCount(v.substr(0, colon), frame) ||
                colon + 1 == v.size()) {
                error = "--screenshot needs FRAME:FILE.png, not '" + v + "'";
                return false;
            }
            options.screenshots.push_back({static_cast<uint64_t>(frame), v.substr(colon + 1)});
        } else {
            error = "unknown option '" + arg + "'";
            return false;
        }
    }
    std::error_code ec;
    if (!options.dataFolder.empty() && !std::filesystem::is_directory(options.dataFolder, ec)) {
        error = "--data: no folder '" + options.dataFolder + "'";
        return false;
    }
    if (!options.inputPath.empty() && !options.recordPath.empty()) {
        error = "--input and --record cannot be used together";
        return false;
    }
    if (options.autoplay && !options.inputPath.empty()) {
        error = "--input and --autoplay cannot be used together";
        return false;
    }
    const int sources = !options.inputPath.empty() + options.autoplay + (options.randomSeed >= 0);
    if (sources > 1) {
        error = "--input, --autoplay and --random-input cannot be used together";
        return false;
    }
    return true;
}

}  // namespace fw
