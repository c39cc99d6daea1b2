// breeze-tool check-stages: each check catches its fault in a tiny stage written here and
// lets the near miss pass, and the shipped stages pass all three.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string kTool = BREEZE_BINARY_DIR "/breeze-tool";

struct Stage {
    std::string file;
    std::string pieces;  // map lines after a common head
};

// A content folder holding the shipped palette and these stages, in this order.
std::string Content(const std::string& name, const std::vector<Stage>& stages)
{
    const std::string dir =
        BREEZE_BINARY_DIR "/stage-checks-test/" + name + "-" + std::to_string(::getpid());
    fs::remove_all(dir);
    fs::create_directories(dir + "/levels");
    fs::copy_file(BREEZE_SOURCE_DIR "/content/palette.txt", dir + "/palette.txt");
    std::ofstream list(dir + "/levels/list.txt");
    for (const Stage& s : stages) {
        list << s.file << "\n";
        std::ofstream(dir + "/levels/" + s.file) << "id A\nstart 0 1 0\ngoal 0 2 40\n"
                                                    "platform grass 0 10 0 20 40\n"
                                                 << s.pieces;
    }
    return dir;
}

// check-stages on a content folder (and a game's trace): its exit status and what it printed.
int CheckStages(const std::string& content, std::string& output, const std::string& trace = "")
{
    const std::string log =
        BREEZE_BINARY_DIR "/stage-checks-test/" + std::to_string(::getpid()) + ".log";
    fs::create_directories(BREEZE_BINARY_DIR "/stage-checks-test");
    const std::string traced = trace.empty() ? "" : " --trace " + trace;
    const int status = std::system(
        (kTool + " check-stages --content " + content + traced + " > " + log + " 2>&1").c_str());
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    output = text.str();
    fs::remove(log);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The lines reported for one stage file, as "line: what".
std::vector<std::string> Reported(const std::string& output, const std::string& file)
{
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        const size_t at = line.find("/" + file + ":");
        if (at != std::string::npos) lines.push_back(line.substr(at + file.size() + 2));
    }
    return lines;
}

struct Case {
    const char* file;
    const char* pieces;              // from line 5 on
    int line;                        // the line reported, 0 for a stage that must pass
    std::vector<std::string> words;  // in what it says
};

// Each case a stage of its own; every stage reports exactly what its case expects.
void ExpectCases(const std::string& name, const std::vector<Case>& cases)
{
    std::vector<Stage> stages;
    for (const Case& c : cases) stages.push_back({c.file, c.pieces});
    const std::string dir = Content(name, stages);
    std::string output;
    EXPECT_EQ(CheckStages(dir, output), 1) << output;
    for (const Case& c : cases) {
        const std::vector<std::string> lines = Reported(output, c.file);
        if (c.line == 0) {
            EXPECT_TRUE(lines.empty()) << c.file << " should pass:\n" << output;
            continue;
        }
        if (lines.size() != 1) {
            ADD_FAILURE() << c.file << " should report one problem:\n" << output;
            continue;
        }
        EXPECT_EQ(lines[0].rfind(std::to_string(c.line) + ": ", 0), 0u)
            << c.file << ": " << lines[0];
        for (const std::string& w : c.words)
            EXPECT_NE(lines[0].find(w), std::string::npos) << c.file << ": " << lines[0];
    }
    fs::remove_all(dir);
}

// The goal at (0, 2, 40): its ring (radius 3.3 from the goal point to 0.6 above it) and its
// beam, which widens as it climbs (radius 4.8 between 40.8 and 47.6 above the goal).
TEST(StageChecks, SceneryInTheGoalsRingOrBeam)
{
    ExpectCases("goal",
                {
                    {"windmill.txt",
                     "windmill 3.5 0 42 0\n",
                     5,
                     {"windmill (", "cuts the goal at (0.00, 2.00, 40.00)", "into its ring"}},
                    {"windmill-clear.txt", "windmill 8 0 42 0\n", 0, {}},
                    {"high-cloud.txt", "cloud 6 47 40\n", 5, {"cloud (sphere)", "into its beam"}},
                    {"higher-cloud.txt", "cloud 9 47 40\n", 0, {}},
                    // The pedestal's ground below the ring is the goal's own.
                    {"rock-below.txt", "rock 3 0 40\n", 0, {}},
                });
}

// Two parts drawing one face in different looks fight over it; a face whose front lies
// inside another solid never shows, and faces that only touch share no area.
TEST(StageChecks, FacesOfTwoPartsOnOnePlane)
{
    ExpectCases("faces",
                {
                    {"lintel-flush.txt",
                     "pillar stone 0 30 10 1\nblock stone_dark 0 9.5 30 4 1 3\n",
                     5,
                     {"pillar's cylinder and block's box (line 6) draw", "facing +y"}},
                    {"lintel-on-top.txt",
                     "pillar stone 0 30 10 1\nblock stone_dark 0 10.5 30 4 1 3\n",
                     0,
                     {}},
                    {"platforms-overlap.txt",
                     "platform stone 0 30 3 6 6\nplatform grass 4 30 3 6 6\n",
                     5,
                     {"platform's box and platform's box (line 6)", "facing +y"}},
                    {"platforms-touch.txt",
                     "platform stone 0 30 3 6 6\nplatform grass 6 30 3 6 6\n",
                     0,
                     {}},
                    {"bridge-on-platform.txt",
                     "bridge 0 29 0 0 45 0 3\n",
                     4,
                     {"platform's box and bridge's box (line 5)"}},
                    // Its legs' feet lie in the platform cap's underside, inside the platform.
                    {"arch-standing.txt", "arch cliff 0 0 10 0 8 6 1.6\n", 0, {}},
                });
}

// The first stage drops the rig from (0, 20, 0); the others stand it at the start, here
// (0, 1, 0), with the eye 15 behind its aim point 2 above its feet.
TEST(StageChecks, TheMapBetweenTheFirstEyeAndTheRig)
{
    ExpectCases("view",
                {
                    {"first.txt",
                     "wall stone -3 -3 3 -3 -2 21.6\n",
                     5,
                     {"wall's box stands between the camera's first eye at (0.00, 22.00, -15.00)",
                      "the rig's roller, middle, left side, right side,"}},
                    {"low-wall.txt",
                     "wall stone -3 -5 3 -5 -2 2.8\n",
                     5,
                     {"wall's box stands between the camera's first eye at (0.00, 3.00, -15.00)"}},
                    // Over the aim point's height the wall pulls the eye in front of itself.
                    {"tall-wall.txt", "wall stone -3 -5 3 -5 -2 6\n", 0, {}},
                    {"inside.txt",
                     "rock 0 0 0 5\n",
                     5,
                     {"first eye at (0.00, 3.00, -4.33) is inside rock"}},
                });
}

// Along a played route (a game's trace): the eye inside the map, the rig hidden behind it
// and the picture's middle filled by something close are faults only for a while in a row:
// each run long enough is said once with its frames, a shorter one passes.
TEST(StageChecks, AlongTheRouteTheRigStaysInView)
{
    const std::string dir =
        Content("route", {{"route.txt",
                           "pillar stone 0 20 6 1.5\ntree 6 0 5\n"
                           "pillar stone -1.6 -2 6 1\npillar stone 1.6 -2 6 1\n"}});
    const std::string trace = dir + "/trace.jsonl";
    std::ofstream out(trace);
    int frame = 0;
    // `frames` frames in a row from the eye to the rig, then a gap.
    const auto run = [&](int frames, const char* eye, const char* rig = "[0,0,30]") {
        for (int i = 0; i < frames; ++i)
            out << "{\"frame\":" << ++frame << ",\"scene\":\"game\",\"level\":1,\"eye\":" << eye
                << ",\"pos\":" << rig << "}\n";
        out << "{\"frame\":" << ++frame << ",\"scene\":\"title\"}\n";
    };
    run(20, "[0,2.5,10]");            // behind the first pillar: said
    run(8, "[0,2.5,10]");             // not for long enough
    run(6, "[6,3.6,5]");              // inside the tree's crown: said
    run(3, "[6,3.6,5]");              // a flicker
    run(20, "[0,2,-5]", "[0,0,12]");  // between the two pillars, close: said
    run(8, "[0,2,-5]", "[0,0,12]");
    run(40, "[0,2.5,25]");  // a clear view
    out.close();
    std::string output;
    EXPECT_EQ(CheckStages(dir, output, trace), 1) << output;
    EXPECT_EQ(Reported(output, "route.txt"),
              (std::vector<std::string>{
                  "5: pillar's cylinder hides the rig from the camera for 20 frames of the route "
                  "(frames 1 to 20), the eye around (0.00, 2.50, 10.00)",
                  "6: tree's sphere holds the camera's eye for 6 frames of the route (frames 31 "
                  "to 36), the eye around (6.00, 3.60, 5.00)",
                  "7: pillar's cylinder fills the middle of the picture, close to the eye, for 20 "
                  "frames of the route (frames 42 to 61), the eye around (0.00, 2.00, -5.00)"}))
        << output;
    fs::remove_all(dir);
}

// What the content tool builds by itself fights nowhere: every piece alone passes.
TEST(StageChecks, EveryPieceAlonePasses)
{
    const std::string dir = Content("alone", {{"alone.txt",
                                               "block stone_dark 30 1 0 4 2 3 30\n"
                                               "ramp stone 60 0 0 60 10 3 4\n"
                                               "disc grass/soil 90 0 0 5\n"
                                               "island grass/soil 120 0 0 6\n"
                                               "wall brick_yellow 150 -5 150 5 0 4\n"
                                               "pillar stone 180 0 0 1.3\n"
                                               "tree 0 0 60\ntree 30 0 60 0.8\ntree 60 0 60 1.2\n"
                                               "bush 120 0 60\nrock 150 0 60 1.4\n"
                                               "flowers 180 0 60 1.3\ncloud 0 10 90 2\n"
                                               "arrow 30 0 90 45\nwindmill 60 0 90 150 0.8\n"
                                               "arch cliff 90 0 90 0 8 6 1.6\n"
                                               "bridge 120 90 5 120 110 8 4\n"
                                               "bridge 150 90 5 150 110 5 3\n"
                                               "tower stone 180 90 10 5\n"
                                               "tower brick_blue 0 120 10 4\n"
                                               "tower stone 30 120 10 1.5\n"
                                               "tower brick_yellow 60 120 10 6\n"
                                               "propfan 90 5 120 0 0\n"}});
    std::string output;
    EXPECT_EQ(CheckStages(dir, output), 0) << output;
    fs::remove_all(dir);
}

// The shipped stages, every check, along the whole game's committed route as the game plays
// it.
TEST(StageChecks, ShippedStagesPass)
{
    const std::string trace =
        BREEZE_BINARY_DIR "/stage-checks-test/full-game-" + std::to_string(::getpid()) + ".jsonl";
    fs::create_directories(BREEZE_BINARY_DIR "/stage-checks-test");
    const std::string script = BREEZE_SOURCE_DIR "/tests/replays/full-game.txt";
    std::ifstream in(script);
    std::string line, last;
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#') last = line;
    const int frames = std::stoi(last) + 1;
    const std::string game = BREEZE_BINARY_DIR
                             "/breeze-rig --headless --no-pacing --renderer null "
                             "--data " BREEZE_BINARY_DIR "/test-data/Data --frames " +
                             std::to_string(frames) + " --input " + script + " --trace " + trace +
                             " > /dev/null 2>&1";
    ASSERT_EQ(std::system(game.c_str()), 0) << game;
    std::string output;
    EXPECT_EQ(CheckStages(BREEZE_SOURCE_DIR "/content", output, trace), 0) << output;
    fs::remove(trace);
}

}  // namespace
