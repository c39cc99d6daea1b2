// A board's check of a kept run, end to end: the game plays the run from its kept start state
// with no window, pictures or sound, and holds it to the frame it claims to touch its goal on.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "SceneRun.h"
#include "game/progress/FwProgress.h"
#include "tests/game/GameData.h"

namespace {

using fw::test::Json;
using fw::test::ReadText;

struct Verdict {
    int code = -1;
    Json line;
};

Verdict Verify(const std::string& run, const std::string& out = "")
{
    const std::string stem = fw::test::TestTemp() + "verify";
    const std::string command = std::string(BREEZE_BINARY_DIR) + "/breeze-rig --data " +
                                fw::test::GameDataRoot() + "/Data --verify " + run +
                                (out.empty() ? "" : " --verified " + out) + " > " + stem +
                                ".out 2> " + stem + ".err";
    const int status = std::system(command.c_str());
    Verdict v;
    v.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    v.line = Json::parse(ReadText(stem + ".out"), nullptr, false);
    return v;
}

// The kept runs of stages 1 and 2 of the committed stage-2 replay, played with a profile.
const std::filesystem::path& KeptRuns()
{
    static const std::filesystem::path runs = [] {
        const std::string profile = fw::test::TestTemp() + "verify-profile";
        std::filesystem::remove_all(profile);
        fw::test::RunScript(fw::test::GameDataRoot() + "/Data",
                            ReadText(std::string(BREEZE_SOURCE_DIR) + "/tests/replays/stage2.txt"),
                            1199, "--renderer null --profile " + profile);
        return std::filesystem::path(profile) / "runs";
    }();
    return runs;
}

std::string RunOf(int stage)
{
    for (const auto& e : std::filesystem::directory_iterator(KeptRuns()))
        if (e.path().filename().string().rfind("stage" + std::to_string(stage) + "-", 0) == 0)
            return e.path().string();
    ADD_FAILURE() << "no kept run of stage " << stage;
    return "";
}

std::string Edited(const std::string& name, std::string text)
{
    const std::string path = fw::test::TestTemp() + "verify-" + name + ".txt";
    std::ofstream(path) << text;
    return path;
}

std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// A stage played from the title and one begun where the stage before left the rig, the
// camera and the game's random numbers: each verifies, and the run played here is the kept
// run, pose for pose.
TEST(Verify, AKeptRunVerifiesAndIsPlayedTheSameAgain)
{
    for (int stage : {1, 2}) {
        const std::string run = RunOf(stage);
        const std::string out = fw::test::TestTemp() + "verified.txt";
        std::filesystem::remove(out);
        const Verdict v = Verify(run, out);
        EXPECT_EQ(v.code, 0) << v.line;
        EXPECT_EQ(v.line["result"], "verified");
        EXPECT_EQ(v.line["level"], stage);
        EXPECT_EQ(v.line["frames"], v.line["claimed"]);
        EXPECT_EQ(ReadText(out), ReadText(run)) << "stage " << stage;
    }
}

// Every way a run can fail its claim is refused, and says why.
TEST(Verify, ARunThatDoesNotHoldIsRefusedWithWhatHappened)
{
    const std::string good = ReadText(RunOf(1));
    const std::string frames =
        good.substr(good.find("\nframes ") + 1,
                    good.find('\n', good.find("\nframes ") + 1) - good.find("\nframes ") - 1);
    const int claimed = std::stoi(frames.substr(7));
    const size_t firstInput = good.find("\ninput ", good.find("\ninput ") + 1) + 1;
    const std::string inputLine = good.substr(firstInput, good.find('\n', firstInput) - firstInput);
    const struct {
        const char* name;
        std::string text;
        int code;
        const char* result;
        const char* why;
    } cases[] = {
        {"one frame early", Replace(good, frames, "frames " + std::to_string(claimed - 1)), 1,
         "refused", "touched the goal on frame"},
        {"one frame late", Replace(good, frames, "frames " + std::to_string(claimed + 1)), 2,
         "damaged", "poses for"},
        {"an input line changed",
         Replace(good, inputLine + "\n", inputLine.substr(0, inputLine.find(' ', 6)) + " back\n"),
         1, "refused", ""},
        {"an input line removed", Replace(good, inputLine + "\n", ""), 1, "refused", ""},
        {"another stage", Replace(good, "stage ", "stage 0"), 3, "unknown_stage",
         "no stage here has the identity"},
        {"cut short", good.substr(0, good.rfind("\npose") + 1), 2, "damaged", "poses for"},
        {"rules of a later game",
         Replace(good, "rules " + std::to_string(fw::kRulesVersion), "rules 9"), 1, "refused",
         "played by rules 9"},
    };
    for (const auto& c : cases) {
        const Verdict v = Verify(Edited("case", c.text));
        EXPECT_EQ(v.code, c.code) << c.name << ": " << v.line;
        EXPECT_EQ(v.line["result"], c.result) << c.name;
        EXPECT_NE(v.line["why"].get<std::string>().find(c.why), std::string::npos)
            << c.name << ": " << v.line;
    }
}

// A board learns the stages it can check from the game.
TEST(Verify, TheStagesAreListedWithTheirIdentities)
{
    const std::string stem = fw::test::TestTemp() + "stages";
    ASSERT_EQ(std::system((std::string(BREEZE_BINARY_DIR) + "/breeze-rig --data " +
                           fw::test::GameDataRoot() + "/Data --list-stages > " + stem)
                              .c_str()),
              0);
    std::istringstream lines(ReadText(stem));
    std::string line;
    ASSERT_TRUE(std::getline(lines, line));
    const Json first = Json::parse(line);
    EXPECT_EQ(first["number"], 1);
    EXPECT_EQ(first["name"], "First Steps");
    const std::string kept = ReadText(RunOf(1));
    EXPECT_NE(kept.find("stage " + first["stage"].get<std::string>() + "\n"), std::string::npos);
    int count = 1;
    while (std::getline(lines, line)) ++count;
    EXPECT_EQ(count, 16);
}

}  // namespace
