/*
 * Feeds command lines to ParseRunOptions as main would and checks the options it fills in or the
 * error it writes. One helper turns a list of words into argc and argv, and the tests go through
 * it with a new FwRunOptions and error string for each parse, so nothing carries over. The render
 * scale is read through RenderScaleOf, since it depends on several options together. The last test
 * walks the parser's own option table, so an option added there is tested without a new case here.
 */
#include <gtest/gtest.h>

#include "app/FwRunOptions.h"

using namespace fw;

namespace {

// Takes the words by value because argv needs writable characters: the pointers refer to this copy
// and end with the call.
bool Parse(std::vector<std::string> args, FwRunOptions& options, std::string& error)
{
    // The program's name fills argv[0], so the words under test start at 1. No null pointer
    // follows the last word, so the parser has to stop at argc.
    std::vector<char*> argv = {const_cast<char*>("breeze-rig")};
    for (auto& a : args) argv.push_back(a.data());
    return ParseRunOptions(static_cast<int>(argv.size()), argv.data(), options, error);
}

}  // namespace

TEST(RunOptions, NoArgumentsPlayTheGame)
{
    FwRunOptions options;
    std::string error;
    ASSERT_TRUE(Parse({}, options, error));
    EXPECT_FALSE(options.headless);
    EXPECT_TRUE(options.pacing);
    // A command line cannot give -1, as --frames refuses negative numbers, so it marks a run
    // without a frame count.
    EXPECT_EQ(options.frames, -1);
    EXPECT_EQ(options.renderer, FwGpuBackend::OpenGl);
}

TEST(RunOptions, AutomationOptions)
{
    FwRunOptions options;
    std::string error;
    // The folder after --data has to exist, or the parse fails; hence /tmp. --screenshot may be
    // repeated, and its requests keep their order.
    ASSERT_TRUE(Parse({"--headless", "--frames", "120", "--no-pacing", "--input", "in.txt",
                       "--screenshot", "5:/tmp/a.png", "--screenshot", "9:b:c.png", "--data",
                       "/tmp", "--trace", "t.jsonl", "--level", "3", "--renderer", "null"},
                      options, error))
        << error;
    EXPECT_TRUE(options.headless);
    EXPECT_FALSE(options.pacing);
    EXPECT_EQ(options.frames, 120);
    EXPECT_EQ(options.inputPath, "in.txt");
    EXPECT_EQ(options.dataFolder, "/tmp");
    EXPECT_EQ(options.tracePath, "t.jsonl");
    EXPECT_EQ(options.firstLevel, 3);
    EXPECT_EQ(options.renderer, FwGpuBackend::Null);
    ASSERT_EQ(options.screenshots.size(), 2u);
    EXPECT_EQ(options.screenshots[0].frame, 5u);
    EXPECT_EQ(options.screenshots[0].path, "/tmp/a.png");
    // Only the first colon divides frame from file: 9:b:c.png is frame 9 and file b:c.png.
    EXPECT_EQ(options.screenshots[1].path, "b:c.png");
}

// Unless told, a paced run follows the machine; a run whose pictures are measured or kept
// draws them whole.
TEST(RunOptions, RenderScaleByTheRun)
{
    // A scale given outright wins over the run's default, even with --no-pacing after it: 0.25
    // stays 0.25, not 1.
    struct Case {
        std::vector<std::string> args;
        float scale;
    } cases[] = {
        {{}, FwRunOptions::kRenderScaleAuto},
        {{"--headless"}, FwRunOptions::kRenderScaleAuto},
        {{"--no-pacing"}, 1.0f},
        {{"--screenshot", "5:a.png"}, 1.0f},
        {{"--render-scale", "0.5"}, 0.5f},
        {{"--render-scale", "0.25", "--no-pacing"}, 0.25f},
        {{"--render-scale", "auto", "--screenshot", "5:a.png"}, FwRunOptions::kRenderScaleAuto},
        {{"--render-scale", "1"}, 1.0f},
    };
    for (const Case& c : cases) {
        FwRunOptions options;
        std::string error;
        ASSERT_TRUE(Parse(c.args, options, error)) << error;
        EXPECT_EQ(RenderScaleOf(options), c.scale) << testing::PrintToString(c.args);
    }
}

TEST(RunOptions, BadOptionsAreRefused)
{
    // Messages are compared whole, so rewording one in the parser means changing it here. A clash
    // names its options in a fixed order: --autoplay before --input still reports --input first.
    struct Case {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "ten"}, "--frames needs a whole number, not 'ten'"},
        {{"--frames", "-3"}, "--frames needs a whole number, not '-3'"},
        {{"--screenshot", "5"}, "--screenshot needs FRAME:FILE.png, not '5'"},
        {{"--screenshot", "x:a.png"}, "--screenshot needs FRAME:FILE.png, not 'x:a.png'"},
        {{"--input", "a", "--record", "b"}, "--input and --record cannot be used together"},
        {{"--data", "/no/such/folder"}, "--data: no folder '/no/such/folder'"},
        {{"--level", "0"}, "--level needs a level number from 1, not '0'"},
        {{"--draw-every", "0"}, "--draw-every needs a whole number from 1, not '0'"},
        {{"--autoplay", "--input", "a"}, "--input and --autoplay cannot be used together"},
        {{"--renderer", "vulkan"}, "--renderer needs gl or null, not 'vulkan'"},
        {{"--render-scale", "0.2"},
         "--render-scale needs auto or a number from 0.25 to 1, not '0.2'"},
        {{"--render-scale", "2"}, "--render-scale needs auto or a number from 0.25 to 1, not '2'"},
        {{"--render-scale", " 0.5"},
         "--render-scale needs auto or a number from 0.25 to 1, not ' 0.5'"},
        {{"--render-scale", "nan"},
         "--render-scale needs auto or a number from 0.25 to 1, not 'nan'"},
        {{"--render-scale", "half"},
         "--render-scale needs auto or a number from 0.25 to 1, not 'half'"},
    };
    for (const Case& c : cases) {
        FwRunOptions options;
        std::string error;
        EXPECT_FALSE(Parse(c.args, options, error));
        EXPECT_EQ(error, c.error);
    }
}

// The help is printed from the parser's own table, so no option goes missing from it, and a
// switch must not swallow the word after it.
TEST(RunOptions, EveryOptionIsInTheHelpAndTakesItsArgument)
{
    const std::string help = RunOptionsHelp();
    for (const FwRunOption& option : RunOptionTable()) {
        // The line break and indent before the name and the space after it make this a whole
        // entry, so a mention inside another option's description does not count.
        std::string line = std::string("\n  ") + option.name;
        if (option.argument) line += std::string(" ") + option.argument;
        EXPECT_NE(help.find(line + " "), std::string::npos) << line;
        FwRunOptions options;
        std::string error;
        if (option.argument) {
            EXPECT_FALSE(Parse({option.name}, options, error));
            EXPECT_EQ(error, std::string(option.name) + " needs a value");
        } else {
            // Had the switch taken --bogus as its value or ended the parsing, this error would not
            // appear.
            EXPECT_FALSE(Parse({option.name, "--bogus"}, options, error));
            EXPECT_EQ(error, "unknown option '--bogus'") << option.name;
        }
    }
    FwRunOptions options;
    std::string error;
    // Asking for help is no error: the parse succeeds and sets a flag for the caller.
    ASSERT_TRUE(Parse({"-h"}, options, error)) << error;
    EXPECT_TRUE(options.help);
}
