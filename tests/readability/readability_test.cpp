// The whole game's script played to the end, a picture drawn every 40th frame at half the 3D
// scale: no stage's worst picture may be washed out to near-white beyond its limit (what
// counts as washed out is breeze-tool washed-out's). Riding or following a wind column used
// to turn over half the view to white haze; the columns now fade near the eye. The limits
// leave a margin over the worst shares measured with the fade at every 10th frame (28 %, and
// 44 % in the curtain), for a re-recorded route landing its pictures on other frames; without
// the fade, stages 3, 4, 6, 7, 12 and 15 reach above 34 % wherever the pictures fall.

#include <gtest/gtest.h>
#include <stb_image_write.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/game/GameData.h"

namespace {

constexpr int kEvery = 40;
constexpr double kLimit = 0.33;
// The curtain is three columns side by side: riding one, the others stay white beyond the
// fade, as designed.
const std::map<std::string, double> kStageLimits = {{"stage 13", 0.50}};

struct Result {
    int status = -1;
    std::string output;
};

Result RunCommand(const std::string& command)
{
    Result r;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return r;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, pipe)) r.output.append(buf, n);
    const int status = pclose(pipe);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

const std::string kWholeGame = std::string(BREEZE_SOURCE_DIR) + "/tests/replays/full-game.txt";

// The frames the whole game's script plays, from the title back to the title.
int WholeGameFrames()
{
    std::ifstream lines(kWholeGame);
    int last = -1;
    for (std::string line; std::getline(lines, line);)
        if (int frame = 0; std::istringstream(line) >> frame) last = frame;
    return last + 1;
}

// A folder of the test's own, removed with everything in it.
struct Folder {
    std::filesystem::path path;
    explicit Folder(const std::string& name)
        : path(std::filesystem::path(testing::TempDir()) /
               (name + "-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(path / "shots");
    }
    ~Folder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

Result Measure(const Folder& folder)
{
    return RunCommand(std::string(BREEZE_BINARY_DIR) + "/breeze-tool washed-out --json --trace " +
                      (folder.path / "trace.jsonl").string() + " --shots " +
                      (folder.path / "shots").string());
}

// Stages are what the trace says each picture's frame was in; a pixel counts when its darkest
// channel is 235 or more.
TEST(Readability, PicturesAreGroupedByTheStageTheTraceNames)
{
    const Folder folder("breeze-washed-out");
    std::ofstream(folder.path / "trace.jsonl") << R"({"frame":0,"scene":"title","fade":0})"
                                                  "\n"
                                                  R"({"frame":1,"scene":"game","level":4})"
                                                  "\n"
                                                  R"({"frame":2,"scene":"game","level":4})"
                                                  "\n"
                                                  R"({"frame":3,"scene":"game","level":7})"
                                                  "\n"
                                                  R"({"frame":4,"scene":"title","fade":0})"
                                                  "\n";
    using Row = std::vector<uint8_t>;  // four RGB pixels
    const Row pictures[] = {
        {0, 0, 0, 90, 90, 90, 200, 220, 250, 250, 250, 234},
        {255, 255, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {240, 236, 250, 255, 255, 255, 234, 255, 255, 0, 0, 0},
        {235, 235, 235, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (int f = 0; f < 5; ++f)
        ASSERT_TRUE(stbi_write_png((folder.path / "shots" / (std::to_string(f) + ".png")).c_str(),
                                   4, 1, 3, pictures[f].data(), 12));
    const Result measured = Measure(folder);
    ASSERT_EQ(measured.status, 0) << measured.output;
    const nlohmann::json table = nlohmann::json::parse(measured.output, nullptr, false);
    ASSERT_TRUE(table.is_object()) << measured.output;
    struct Expected {
        const char* stage;
        int pictures;
        double mean, worst;
        int worstFrame;
    } expected[] = {
        {"title", 2, 0, 0, 0}, {"stage 4", 2, 0.375, 0.5, 2}, {"stage 7", 1, 0.25, 0.25, 3}};
    ASSERT_EQ(table["stages"].size(), std::size(expected)) << measured.output;
    for (size_t i = 0; i < std::size(expected); ++i) {
        const auto& row = table["stages"][i];
        const Expected& e = expected[i];
        EXPECT_EQ(row["stage"], e.stage);
        EXPECT_EQ(row["pictures"], e.pictures) << e.stage;
        EXPECT_DOUBLE_EQ(row["mean"].get<double>(), e.mean) << e.stage;
        EXPECT_DOUBLE_EQ(row["worst"].get<double>(), e.worst) << e.stage;
        EXPECT_EQ(row["worst_frame"], e.worstFrame) << e.stage;
    }

    // A picture of a frame the trace does not have cannot be placed.
    ASSERT_TRUE(
        stbi_write_png((folder.path / "shots" / "9.png").c_str(), 4, 1, 3, pictures[0].data(), 12));
    EXPECT_EQ(Measure(folder).status, 2);
}

TEST(Readability, NoStageOfTheWholeGameIsWashedOutToWhite)
{
    const Folder folder("breeze-readability");
    const int frames = WholeGameFrames();
    ASSERT_GT(frames, 0);
    std::string shots;
    int pictures = 0;
    for (int f = 0; f < frames; f += kEvery, ++pictures)
        shots += " --screenshot " + std::to_string(f) + ":" +
                 (folder.path / "shots" / (std::to_string(f) + ".png")).string();
    // Only the pictures asked for are drawn; the rest of the game is played.
    const Result game = RunCommand(
        std::string(BREEZE_BINARY_DIR) +
        "/breeze-rig --headless --no-pacing --render-scale 0.5 --data " + fw::test::GameDataRoot() +
        "/Data --input " + kWholeGame + " --frames " + std::to_string(frames) +
        " --draw-every 1000000 --trace " + (folder.path / "trace.jsonl").string() + shots);
    ASSERT_EQ(game.status, 0) << game.output;
    const Result measured = Measure(folder);
    ASSERT_EQ(measured.status, 0) << measured.output;
    const nlohmann::json table = nlohmann::json::parse(measured.output, nullptr, false);
    ASSERT_TRUE(table.is_object()) << measured.output;

    int counted = 0;
    for (const auto& stage : table["stages"]) {
        const std::string name = stage["stage"].get<std::string>();
        const auto own = kStageLimits.find(name);
        const double limit = own == kStageLimits.end() ? kLimit : own->second;
        const double worst = stage["worst"].get<double>();
        char why[160];
        std::snprintf(why, sizeof why, "%s: frame %d is %.1f %% washed out (limit %.0f %%)",
                      name.c_str(), stage["worst_frame"].get<int>(), 100 * worst, 100 * limit);
        EXPECT_LE(worst, limit) << why;
        counted += stage["pictures"].get<int>();
    }
    EXPECT_EQ(counted, pictures);  // every picture was drawn and placed in a stage
}

}  // namespace
