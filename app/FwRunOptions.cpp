#include "app/FwRunOptions.h"

#include <charconv>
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
}  // namespace

const char* RunOptionsUsage()
{
    return "usage: breeze-rig [--headless] [--frames N] [--no-pacing] [--input FILE]\n"
           "                  [--record FILE] [--screenshot N:FILE.png]... [--data DIR]\n"
           "                  [--trace FILE] [--stats FILE] [--level N] [--autoplay]\n"
           "                  [--autoplay-loop]"
           " [--random-input SEED] [--renderer gl|null]\n";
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
        if (arg == "--headless") {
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
        } else if (arg == "--stats") {
            if (!value(options.statsPath)) return false;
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
