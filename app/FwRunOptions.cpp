/*
 * Turns the command line into an FwRunOptions by way of one table, in which an option's name,
 * placeholder, help text and setter sit together, so the parser, the help and the spelling hints
 * cannot drift apart. ParseRunOptions looks up an argument, takes the next one as its value if the
 * table names a placeholder, and hands it to the setter, which fills a field or says why not.
 * Checks that involve several options or the disk wait until the whole line is read, so the order
 * of arguments does not matter to them. RenderScaleOf and FwKeepsToTheDesign then answer questions
 * about the finished options.
 */
#include "app/FwRunOptions.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fw {

namespace {
// The whole text must be the number: "12x" stops from_chars early and fails the ptr test, and a
// number too big for 64 bits sets ec. "-5" parses but is turned away by the last test, by which
// time out already holds -5, so callers must not use out after false.
bool ParseCount(const std::string& text, int64_t& out)
{
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty() && out >= 0;
}
bool ParseScale(const std::string& text, float& out)
{
    // Auto is stored as 0, which lies below kRenderScaleMin, so a typed number can never be taken
    // for it: "0" is refused.
    if (text == "auto") {
        out = FwRunOptions::kRenderScaleAuto;
        return true;
    }
    return FwParsePlainNumber(text, out) && out >= FwRunOptions::kRenderScaleMin && out <= 1.0f;
}
// Returns false in every case so that a setter can write "parse || Needs(...)": the message is
// built only when the parse failed, and the false becomes the setter's own result.
bool Needs(std::string& why, const char* what, const std::string& value)
{
    why = std::string("needs ") + what + ", not '" + value + "'";
    return false;
}
// A count kept in an int: the bound keeps it there.
bool ParseFrom1(const std::string& text, int& out)
{
    // Read into a local first, so out keeps its old value when the text is refused.
    int64_t n = 0;
    if (!ParseCount(text, n) || n < 1 || n > 1000000) return false;
    out = static_cast<int>(n);
    return true;
}
// The field is a template argument rather than a captured value, so each use is a plain function
// whose address fits the table's set pointer.
template <bool FwRunOptions::*Field>
bool SetFlag(const std::string&, FwRunOptions& options, std::string&)
{
    options.*Field = true;
    return true;
}
template <std::string FwRunOptions::*Field>
bool SetText(const std::string& value, FwRunOptions& options, std::string&)
{
    options.*Field = value;
    return true;
}

// Order here is the order of the help, and of two equally near names the hint picks the earlier.
// The setters' lambdas must capture nothing, or they would not convert to function pointers.
constexpr FwRunOption kOptions[] = {
    {"--help", nullptr, "print this and exit", SetFlag<&FwRunOptions::help>},
    {"--version", nullptr, "print the version and exit", SetFlag<&FwRunOptions::version>},
    {"--fullscreen", nullptr, "start fullscreen (F11 or Alt+Enter toggles it)",
     SetFlag<&FwRunOptions::fullscreen>},
    {"--headless", nullptr, "no window on screen, silent audio", SetFlag<&FwRunOptions::headless>},
    {"--frames", "N", "end after N frames",
     [](const std::string& v, FwRunOptions& o, std::string& why) {
         return ParseCount(v, o.frames) || Needs(why, "a whole number", v);
     }},
    {"--no-pacing", nullptr, "run frames as fast as possible",
     [](const std::string&, FwRunOptions& o, std::string&) {
         o.pacing = false;
         return true;
     }},
    {"--input", "FILE", "take keys and mouse from an input script",
     SetText<&FwRunOptions::inputPath>},
    {"--record", "FILE", "write the live input as an input script",
     SetText<&FwRunOptions::recordPath>},
    {"--screenshot", "N:FILE.png", "write the picture of frame N (repeatable)",
     [](const std::string& v, FwRunOptions& o, std::string& why) {
         // Split at the first colon, so the path may hold more of them: "120:C:\a.png" is frame
         // 120 and "C:\a.png". A missing colon, a bad frame number or an empty path is refused.
         auto colon = v.find(':');
         int64_t frame = 0;
         if (colon == std::string::npos || !ParseCount(v.substr(0, colon), frame) ||
             colon + 1 == v.size())
             return Needs(why, "FRAME:FILE.png", v);
         o.screenshots.push_back({static_cast<uint64_t>(frame), v.substr(colon + 1)});
         return true;
     }},
    {"--data", "DIR", "read the game's files from DIR instead of ./Data",
     SetText<&FwRunOptions::dataFolder>},
    {"--trace", "FILE", "write one JSON line per frame describing the game",
     SetText<&FwRunOptions::tracePath>},
    {"--stats", "FILE", "write one CSV row per frame of what it cost",
     SetText<&FwRunOptions::statsPath>},
    {"--audio", "FILE.wav", "write what is heard to a WAV (stereo, 16-bit, 44.1 kHz)",
     SetText<&FwRunOptions::audioPath>},
    {"--level", "N", "start in the game at stage N, without the title",
     [](const std::string& v, FwRunOptions& o, std::string& why) {
         return ParseFrom1(v, o.firstLevel) || Needs(why, "a level number from 1", v);
     }},
    {"--autoplay", nullptr, "play every stage by its route, then stop on the title",
     SetFlag<&FwRunOptions::autoplay>},
    {"--autoplay-loop", nullptr, "play by the routes game after game",
     [](const std::string&, FwRunOptions& o, std::string&) {
         // Sets autoplay as well, so code that tests only that field, such as the conflict checks
         // below, covers the loop too.
         o.autoplay = o.autoplayLoop = true;
         return true;
     }},
    {"--random-input", "SEED", "random but repeatable keys and mouse",
     [](const std::string& v, FwRunOptions& o, std::string& why) {
         return ParseCount(v, o.randomSeed) || Needs(why, "a whole number seed", v);
     }},
    {"--renderer", "gl|null", "null: the whole game without drawing",
     [](const std::string& v, FwRunOptions& o, std::string& why) {
         if (v == "gl")
             o.renderer = FwGpuBackend::OpenGl;
         else if (v == "null")
             o.renderer = FwGpuBackend::Null;
         else
             return Needs(why, "gl or null", v);
         return true;
     }},
    {"--list-stages", nullptr, "print each stage's number, name and identity as JSON",
     SetFlag<&FwRunOptions::listStages>},
    {"--verify", "RUN",
     "play the kept run RUN from its start, headless, and say\n"
     "whether it touches its goal on its claimed frame",
     SetText<&FwRunOptions::verifyPath>},
    {"--verified", "FILE", "with --verify: write the run as it was played here",
     SetText<&FwRunOptions::verifiedPath>},
    {"--profile", "DIR",
     "keep the player's settings in DIR (any run; scripted\n"
     "and test runs otherwise use none)",
     SetText<&FwRunOptions::profileFolder>},
    {"--render-scale", "auto|S",
     "draw the 3D scene at S (0.25 to 1) of the picture's\n"
     "resolution; auto follows the machine's speed (the\n"
     "default, but 1 with --no-pacing or --screenshot)",
     [](const std::string& v, FwRunOptions& o, std::string& why) {
         return ParseScale(v, o.renderScale) || Needs(why, "auto or a number from 0.25 to 1", v);
     }},
    {"--draw-every", "N", "play every frame but draw only every Nth",
     [](const std::string& v, FwRunOptions& o, std::string& why) {
         return ParseFrom1(v, o.drawEvery) || Needs(why, "a whole number from 1", v);
     }},
};

}  // namespace

bool FwParsePlainNumber(const std::string& text, float& out)
{
    // strtof by itself would skip leading spaces and take signs, "inf" and "nan"; the first
    // character rules these out. The cast is needed because isdigit is undefined for a negative
    // char.
    if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '.'))
        return false;
    char* end = nullptr;
    out = std::strtof(text.c_str(), &end);
    // A lone "." converts nothing and leaves end at the start, so it fails here; a number too
    // large for a float comes back infinite and fails too.
    return end == text.c_str() + text.size() && std::isfinite(out);
}

float RenderScaleOf(const FwRunOptions& options)
{
    // The exact comparison holds because the default is a stored constant, and ParseScale cannot
    // yield a negative number.
    if (options.renderScale != FwRunOptions::kRenderScaleDefault) return options.renderScale;
    return options.pacing && options.screenshots.empty() ? FwRunOptions::kRenderScaleAuto : 1.0f;
}

namespace {

// Edits (insert, delete, replace) between two words.
size_t Distance(const std::string& a, const std::string& b)
{
    // One row of the edit table is enough: after round i, row[j] is the distance from the first i
    // letters of a to the first j of b. It starts as the distance from an empty word, which is j
    // inserts.
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        // Keeps the previous round's row[j - 1], which the loop has overwritten by the time a
        // replacement needs it.
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

}  // namespace

std::string UnknownOption(const std::string& arg)
{
    if (arg.empty() || arg[0] != '-')
        return "'" + arg + "' is not an option (options start with --)";
    std::string error = "unknown option '" + arg + "'";
    // A single dash is made double before comparing, so "-level" is at distance 0 from "--level".
    const std::string word = arg.compare(0, 2, "--") == 0 ? arg : "-" + arg;
    // The hint allows two edits, or a quarter of the word's length if that is more: "--framse" is
    // two replacements from "--frames" and gets it.
    const FwRunOption* nearest = nullptr;
    size_t best = 0;
    for (const FwRunOption& option : kOptions) {
        const size_t d = Distance(word, option.name);
        if (!nearest || d < best) nearest = &option, best = d;
    }
    // A slip of a few letters, not a different word.
    if (nearest && best <= std::max<size_t>(2, word.size() / 4))
        error += "; did you mean " + std::string(nearest->name) + "?";
    return error;
}

const char* RunOptionsUsage() { return "usage: breeze-rig [OPTION]...   (--help lists them)\n"; }

std::span<const FwRunOption> RunOptionTable() { return kOptions; }

const char* RunOptionsHelp()
{
    // Built on the first call and kept for the rest of the program, so the returned pointer stays
    // valid.
    static const std::string help = [] {
        std::string text =
            "usage: breeze-rig [OPTION]...\n"
            "Roll the rig through the stages: W A S D move, Space jumps and opens the kite,\n"
            "the mouse turns the camera, Left Shift looks at the goal (K, for testing, skips a "
            "stage),\n"
            "F11 toggles fullscreen, F12 saves a screenshot to your pictures folder,\n"
            "Escape or P pauses a stage (Escape on the title quits), O opens the options on\n"
            "the title.\n"
            "\n";
        constexpr size_t kColumn = 27;  // where every option's description starts
        for (const FwRunOption& option : kOptions) {
            std::string line = std::string("  ") + option.name;
            if (option.argument) line += std::string(" ") + option.argument;
            // Pads to the column but leaves at least two spaces. "  --screenshot N:FILE.png" is 25
            // characters and just fits in 27; a longer entry would push its own first line to the
            // right.
            line.resize(std::max(kColumn, line.size() + 2), ' ');
            for (const char* c = option.help; *c; ++c)
                line += *c == '\n' ? "\n" + std::string(kColumn, ' ') : std::string(1, *c);
            text += line + "\n";
        }
        return text;
    }();
    return help.c_str();
}

bool ParseRunOptions(int argc, char** argv, FwRunOptions& options, std::string& error)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // The one short form people type by habit.
        const std::string name = arg == "-h" ? "--help" : arg;
        // Names match whole, so "--frames=5" is unknown; the value has to be the next argument.
        auto option = std::find_if(std::begin(kOptions), std::end(kOptions),
                                   [&](const FwRunOption& o) { return name == o.name; });
        if (option == std::end(kOptions)) {
            error = UnknownOption(arg);
            return false;
        }
        std::string value;
        if (option->argument) {
            if (i + 1 >= argc) {
                error = name + " needs a value";
                return false;
            }
            // Taken whatever it looks like: "--input --headless" reads a script called
            // "--headless". Advancing i keeps the value from being parsed as an option.
            value = argv[++i];
        }
        std::string why;
        // Setters run left to right, so a repeated option overwrites its earlier value, while
        // screenshots add up. After a failure, options keeps what the earlier arguments set.
        if (!option->set(value, options, why)) {
            error = name + " " + why;
            return false;
        }
    }
    // With an error code these calls report failure by returning false instead of throwing. The
    // data folder must exist, but a profile folder may be missing; only something there that is
    // not a folder is refused.
    std::error_code ec;
    if (!options.dataFolder.empty() && !std::filesystem::is_directory(options.dataFolder, ec)) {
        error = "--data: no folder '" + options.dataFolder + "'";
        return false;
    }
    if (!options.profileFolder.empty() && std::filesystem::exists(options.profileFolder, ec) &&
        !std::filesystem::is_directory(options.profileFolder, ec)) {
        error = "--profile: '" + options.profileFolder + "' is not a folder";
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
    // Counts the sources of play as 0 or 1 each. The seed is tested with >= 0 because 0 is a valid
    // seed and -1 means none.
    const int sources = !options.inputPath.empty() + options.autoplay + (options.randomSeed >= 0);
    if (sources > 1) {
        error = "--input, --autoplay and --random-input cannot be used together";
        return false;
    }
    return true;
}

// Options that only measure or capture, such as --stats, --audio or --screenshot, do not count by
// themselves, nor do --frames and --no-pacing.
bool FwKeepsToTheDesign(const FwRunOptions& options)
{
    // Runs that replay or check the game keep to what it was designed with. A recording
    // too: it is replayed with the defaults.
    return !options.inputPath.empty() || options.autoplay || options.randomSeed >= 0 ||
           options.headless || options.firstLevel > 0 || !options.tracePath.empty() ||
           !options.recordPath.empty() || !options.verifyPath.empty();
}

}  // namespace fw
