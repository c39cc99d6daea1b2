// The Data/ tree that build-data makes from content/: everything the game asks
// for is there and loads through the game's own readers, the levels make
// sense, and two builds are byte for byte the same.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "assets/FwGLTFModel.h"
#include "assets/FwModel.h"
#include "game/player/RayCast.h"
#include "game/stage/C_LevelReader.h"
#include "graphics/FwImage.h"
#include "platform/FwPath.h"
#include "sound/FwWave.h"

namespace {

namespace fs = std::filesystem;

// Runs breeze-tool on content/ and checks the result with file tests, the game's own loaders and
// rays cast at the models. SetUpTestSuite builds once per process and leaves the folder, exit
// status, output and level count in statics that the fixture's tests share; SetUp stops a test
// early if that build failed. The plain TESTs at the end do not use that build: they run the tool
// on edited copies of content/ made by ContentWith.
const std::string kTool = BREEZE_BINARY_DIR "/breeze-tool";
const std::string kContent = BREEZE_SOURCE_DIR "/content";

// Binary mode keeps the bytes unchanged, which the comparison of two builds needs. A file that
// cannot be opened reads as an empty string.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs a command; returns its exit status and what it printed on both streams.
int RunCommand(const std::string& command, std::string& output)
{
    // The process id keeps tests running in parallel out of each other's logs. Calls within one
    // process share the name, so they must not overlap.
    std::string log = fs::temp_directory_path() / ("content_test_" + std::to_string(::getpid()));
    // In a chain such as "cd dir && tool" the redirection belongs to the last command, so the log
    // holds the tool's output.
    int status = std::system((command + " > " + log + " 2>&1").c_str());
    output = ReadText(log);
    fs::remove(log);
    // A command ended by a signal gives -1, which no expected status matches, so a crash is not
    // mistaken for a reported error.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Builds Data/ once, into a folder of its own, as <root>Data/.
class ContentTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // One folder per process: CTest runs each test as a process of its own, in parallel.
        Root() = BREEZE_BINARY_DIR "/content-test/" + std::to_string(::getpid()) + "/";
        // Process ids are reused, so a folder left by an interrupted run may already have this
        // name.
        fs::remove_all(Root());
        std::string output;
        // The status is only stored here; SetUp asserts it, so each test of the suite reports a
        // failed build with the tool's output.
        BuildStatus() = RunCommand(
            kTool + " build-data --content " + kContent + " --out " + Root() + "Data", output);
        BuildOutput() = output;
        std::vector<std::string> warnings;
        // The count comes from the level list just built, so the per-level loops follow the
        // content without a number to update here.
        LevelCount() = static_cast<int>(fw::ReadLevelNames(warnings, Root()).size());
    }

    // Removes this process's folder alone, since other processes may still be using theirs beside
    // it.
    static void TearDownTestSuite() { fs::remove_all(Root()); }

    // A fatal failure in SetUp makes GoogleTest skip the test body, so the checks can take a
    // finished build for granted.
    void SetUp() override { ASSERT_EQ(BuildStatus(), 0) << BuildOutput(); }

    // Returns a reference to a local static, which SetUpTestSuite assigns and the tests read. The
    // three accessors below work the same way.
    static std::string& Root()
    {
        static std::string root;
        return root;
    }
    static int& BuildStatus()
    {
        // Starts at -1 so that a build that never ran does not look like a success.
        static int status = -1;
        return status;
    }
    static std::string& BuildOutput()
    {
        static std::string output;
        return output;
    }
    static int& LevelCount()
    {
        static int count = 0;
        return count;
    }

    // These checks return void because the ASSERT macros need that. A failed ASSERT ends just the
    // check it is in; the TEST_F that called it goes on to its next check.
    void EveryPathTheGameAsksForExists();
    void EveryModelHasAMeshAndItsTextures();
    void ImagesDecodeAtTheSizesTheGameDrawsThem();
    void PressSpaceKeepsItsInkInsideTheTitlesNarrowerRectangle();
    void StageClearedBannerLiesInsideTheSourceRectangle();
    void SoundsDecodeAndThePositionalOnesAreMono();
    void LoopsRunOnIntoTheirStartWithoutAClick();
    void OneShotsStartAndEndQuietly();
    void LevelInfoReadsEveryLevelWithoutWarnings();
    void StartsGoalsAndObjectsStandOnTheMapAboveTheDeathLine();
    void TheFirstLevelCatchesANewGameDroppedAtTwentyAboveTheOrigin();
    void TwoBuildsAreByteForByteTheSame();
    void ARebuildRemovesFilesItNoLongerMakes();

    // Goes through the game's own path resolver, so a file counts as present when the game's
    // spelling leads to it. The list below, for one, asks for both Fan.gltf and fan.gltf.
    static std::string At(const std::string& gamePath)
    {
        return fw::FwResolvePath(Root() + gamePath);
    }
    static std::string Level(int n, const char* file) { return fw::LevelFilePath(n, file); }
};

// Every literal path of the game, spelled as the game spells it.
const std::vector<std::string> kFixedPaths = {
    "Data/Levels/LevelList.txt",
    "Data/Model/Map/TitleMap.gltf",
    "Data/Model/Player/PlayerHitBox/PlayerHitBox.gltf",
    "Data/Model/Player/PlayerBall/PlayerBall.gltf",
    "Data/Model/Player/PlayerBolt/PlayerBolt.gltf",
    "Data/Model/Player/PlayerKite/Pole/PlayerKitePole.gltf",
    "Data/Model/Player/PlayerRoller/Roller.gltf",
    "Data/Model/Player/PlayerKite/Stretch/PlayerKiteStretched.gltf",
    "Data/Model/Player/PlayerWeathercock/Weathercock.gltf",
    "Data/Model/Fan/Tornado/Tornado.gltf",
    "Data/Model/Fan/Fan/Fan.gltf",
    "Data/Model/Fan/Fan/fan.gltf",
    "Data/Model/Fan/FanFrame/FanFrame.gltf",
    "Data/Model/Fan/FanFrame/FanFrameHitbox.gltf",
    "Data/Model/Goal/Goal.gltf",
    "Data/Model/Goal/Tornado/GoalTornado.gltf",
    "Data/Model/Goal/GoalTape/goalTape.gltf",
    "Data/Model/Switch/Switch/Switch.gltf",
    "Data/Model/Switch/Switch/SwitchOn.gltf",
    "Data/Model/Switch/SwitchBase/SwitchBase.gltf",
    "Data/Model/Switch/Pointer/Pointer.gltf",
    "Data/Model/Switch/Pointer/PointerProjectLight.gltf",
    "Data/Model/Skydome/Sky.gltf",
    "Data/Texture/Text/Title.png",
    "Data/Texture/Text/PressSpace.png",
    "Data/Texture/Image/Black.png",
    "Data/Texture/Image/StageCleared.png",
    "Data/Texture/Image/LimitBar.png",
    "Data/Texture/Shadow/Shadow.png",
    "Data/Texture/Wind/Wind.bmp",
    "Data/Sound/Fan/FanSound.wav",
    "Data/Sound/Player/WindRidingSound.wav",
    "Data/Sound/Kite/KiteSound.wav",
    "Data/Sound/Player/JumpingSound.wav",
    "Data/Sound/Player/RollerSound.wav",
    "Data/Sound/Player/BoostSound.wav",
    "Data/Sound/Shutter/ShutterSound.wav",
    "Data/Sound/Goal/GoalWindSound.wav",
    "Data/Sound/Switch/SwitchSound.wav",
    "Data/Sound/Player/FallSound.wav",
    "Data/Sound/BGM/BGM.wav",
    "Data/Sound/Switch/BootSound.wav",
};

// AllGamePaths asks for these in each level's folder. A new per-level file goes unchecked until it
// is added here.
const char* kLevelFiles[] = {"Fan.txt",  "Switch.txt",    "WindSwitch.txt", "PlayerPos.txt",
                             "Goal.txt", "DeathLine.txt", "WindNo.txt"};

// The fixed paths plus ten per level: the seven files above, the map and two title images. Five
// levels give 42 + 50 = 92 paths.
std::vector<std::string> AllGamePaths(int levels)
{
    std::vector<std::string> paths = kFixedPaths;
    for (int n = 1; n <= levels; ++n) {
        for (const char* file : kLevelFiles) paths.push_back(fw::LevelFilePath(n, file));
        paths.push_back(fw::LevelMapPath(n));
        paths.push_back(fw::StageTitlePath(n));
        paths.push_back(fw::StagePath(n));
    }
    return paths;
}

void ContentTest::EveryPathTheGameAsksForExists()
{
    // Also guards the other checks: with a count of 0 their per-level loops would pass without
    // looking at anything.
    EXPECT_GE(LevelCount(), 5) << "at least five stages";
    for (const auto& path : AllGamePaths(LevelCount()))
        EXPECT_TRUE(fs::is_regular_file(At(path))) << path;
}

void ContentTest::EveryModelHasAMeshAndItsTextures()
{
    for (const auto& path : AllGamePaths(LevelCount())) {
        // The length test comes first because substr with a wrapped-around start would throw.
        if (path.size() < 5 || path.substr(path.size() - 5) != ".gltf") continue;
        auto model = fw::FwLoadGLTFModel(At(path));
        ASSERT_TRUE(model) << path;
        size_t triangles = 0;
        // A node without a mesh is allowed as long as the model as a whole has some triangles.
        for (const auto& node : model->nodes)
            if (node->hasMesh) triangles += node->faces.size();
        EXPECT_GT(triangles, 0u) << path;
        // The model loads its images from its own folder.
        std::string folder = fs::path(At(path)).parent_path().string() + "/";
        for (const auto& m : model->materials)
            for (const auto* image : {&m.baseColorTexture, &m.emissiveTexture})
                if (!image->empty()) {
                    EXPECT_TRUE(fs::is_regular_file(fw::FwResolvePath(folder + *image)))
                        << path << " needs " << *image;
                }
    }
}

bool Decode(const std::string& path, fw::FwImage& image)
{
    std::vector<uint8_t> bytes;
    return fw::FwReadImageFile(path, bytes) && fw::FwDecodeImage(bytes, image);
}

// Alpha of pixel (x, y) of an 8-bit RGBA image.
int Alpha(const fw::FwImage& image, int x, int y)
{
    // Rows are stored one after another, 4 bytes a pixel with alpha last. In an image 486 wide,
    // pixel (482, 1) has its alpha at (486 + 482) * 4 + 3 = 3875.
    return image.pixels[(static_cast<size_t>(y) * image.width + x) * 4 + 3];
}

void ContentTest::ImagesDecodeAtTheSizesTheGameDrawsThem()
{
    struct Expected {
        std::string path;
        uint32_t width, height;
    };
    // The banner's canvas is 1930 by 1520 because its 1280 by 720 source rectangle starts at (650,
    // 800), as the banner check below also assumes.
    std::vector<Expected> table = {
        {"Data/Texture/Text/Title.png", 1056, 145},
        {"Data/Texture/Text/PressSpace.png", 486, 65},
        {"Data/Texture/Image/Black.png", 1280, 720},
        {"Data/Texture/Image/StageCleared.png", 650 + 1280, 800 + 720},
        {"Data/Texture/Image/LimitBar.png", 100, 100},
    };
    for (int n = 1; n <= LevelCount(); ++n) {
        table.push_back({fw::StageTitlePath(n), 340, 100});
        table.push_back({fw::StagePath(n), 270, 100});
    }
    for (const auto& e : table) {
        fw::FwImage image;
        ASSERT_TRUE(Decode(At(e.path), image)) << e.path;
        EXPECT_EQ(image.width, e.width) << e.path;
        EXPECT_EQ(image.height, e.height) << e.path;
    }
    // These two need only decode; their size is left free.
    for (const char* path : {"Data/Texture/Shadow/Shadow.png", "Data/Texture/Wind/Wind.bmp"}) {
        fw::FwImage image;
        EXPECT_TRUE(Decode(At(path), image)) << path;
    }
}

void ContentTest::PressSpaceKeepsItsInkInsideTheTitlesNarrowerRectangle()
{
    fw::FwImage image;
    ASSERT_TRUE(Decode(At("Data/Texture/Text/PressSpace.png"), image));
    // Alpha assumes four bytes a pixel, so the format has to be settled before any pixel is read.
    ASSERT_EQ(image.format, fw::FwGpuFormat::Rgba8Unorm);
    int ink = 0;
    for (int y = 0; y < static_cast<int>(image.height); ++y) {
        // The image is 486 wide but the rectangle takes in 482, so ink in the last four columns
        // would be cut off.
        for (int x = 482; x < 486; ++x) EXPECT_EQ(Alpha(image, x, y), 0) << x << "," << y;
        for (int x = 0; x < 482; ++x) ink += Alpha(image, x, y) > 128;
    }
    // Keeps a blank image from passing the margin test above.
    EXPECT_GT(ink, 1000);
}

void ContentTest::StageClearedBannerLiesInsideTheSourceRectangle()
{
    fw::FwImage image;
    ASSERT_TRUE(Decode(At("Data/Texture/Image/StageCleared.png"), image));
    int inside = 0, outside = 0;
    // Stepping by 2 both ways looks at a quarter of the pixels. The rectangle then has 230400
    // samples, and more than 20000 of them, about 9%, must show something.
    for (int y = 0; y < static_cast<int>(image.height); y += 2)
        for (int x = 0; x < static_cast<int>(image.width); x += 2) {
            bool in = x >= 650 && x < 650 + 1280 && y >= 800 && y < 800 + 720;
            (in ? inside : outside) += Alpha(image, x, y) > 0;
        }
    EXPECT_EQ(outside, 0);
    EXPECT_GT(inside, 20000);
}

// What one sound must satisfy. minRms is on the scale where full volume is 1, and loop decides
// whether the seam check or the quiet-ends check applies.
struct SoundCase {
    const char* path;
    bool positional;  // played in 3D: must be mono
    bool loop;
    float minRms;  // the game plays some very quietly
};

// Has a row for each of the sounds in kFixedPaths. The sound checks walk this table, so a new
// sound needs a row here as well as a path there.
const SoundCase kSounds[] = {
    {"Data/Sound/Fan/FanSound.wav", true, true, 0.05f},
    {"Data/Sound/Kite/KiteSound.wav", true, false, 0.02f},
    {"Data/Sound/Player/WindRidingSound.wav", false, true, 0.05f},
    {"Data/Sound/Player/JumpingSound.wav", false, false, 0.02f},
    {"Data/Sound/Player/RollerSound.wav", false, true, 0.25f},
    {"Data/Sound/Player/BoostSound.wav", false, false, 0.02f},
    {"Data/Sound/Shutter/ShutterSound.wav", false, false, 0.02f},
    {"Data/Sound/Goal/GoalWindSound.wav", false, false, 0.02f},
    {"Data/Sound/Switch/SwitchSound.wav", false, false, 0.02f},
    {"Data/Sound/Player/FallSound.wav", false, false, 0.02f},
    {"Data/Sound/BGM/BGM.wav", false, true, 0.15f},
    {"Data/Sound/Switch/BootSound.wav", false, false, 0.02f},
};

// Picks one channel out of interleaved samples and scales it to -1 up to just under 1: in stereo,
// frame 3 of channel 1 is sample 7. The data is read as 16-bit, so the wave must be Int16, which
// the next check asserts for these files.
std::vector<float> Channel(const fw::FwWave& wave, int channel)
{
    std::vector<float> out;
    const auto* s = reinterpret_cast<const int16_t*>(wave.data.data());
    for (size_t f = 0; f < wave.Frames(); ++f)
        out.push_back(s[f * wave.channels + channel] / 32768.0f);
    return out;
}

void ContentTest::SoundsDecodeAndThePositionalOnesAreMono()
{
    for (const auto& c : kSounds) {
        fw::FwWave wave;
        ASSERT_TRUE(fw::FwLoadWave(At(c.path), wave)) << c.path;
        ASSERT_EQ(wave.type, fw::FwSampleType::Int16) << c.path;
        EXPECT_GT(wave.Frames(), 1000u) << c.path;
        if (c.positional) {
            EXPECT_EQ(wave.channels, 1) << c.path;
        }
        // Level and peak are measured on the first channel, also for stereo files.
        std::vector<float> s = Channel(wave, 0);
        double sum = 0;
        float peak = 0;
        for (float v : s) {
            sum += v * v;
            peak = std::max(peak, std::fabs(v));
        }
        EXPECT_GE(std::sqrt(sum / s.size()), c.minRms) << c.path << " is too quiet";
        // 0.999 lies a little under full scale: samples up to 32735 pass, while one at 32767
        // counts as clipping.
        EXPECT_LT(peak, 0.999f) << c.path << " clips";
    }
}

void ContentTest::LoopsRunOnIntoTheirStartWithoutAClick()
{
    for (const auto& c : kSounds) {
        if (!c.loop) continue;
        fw::FwWave wave;
        ASSERT_TRUE(fw::FwLoadWave(At(c.path), wave)) << c.path;
        for (int ch = 0; ch < wave.channels; ++ch) {
            std::vector<float> s = Channel(wave, ch);
            // The step from the last sample to the first is like any other step.
            std::vector<float> steps;
            // Needs at least two samples, or there would be no step to pick from.
            for (size_t i = 1; i < s.size(); ++i) steps.push_back(std::fabs(s[i] - s[i - 1]));
            std::sort(steps.begin(), steps.end());
            // The step that 99.9% of the others do not exceed. With 44100 samples there are 44099
            // steps and this takes index 44054, leaving 44 above it, so a few sharp jumps inside
            // the sound cannot excuse a jump at the seam.
            float typicalLarge = steps[steps.size() * 999 / 1000];
            EXPECT_LE(std::fabs(s.front() - s.back()), typicalLarge) << c.path;
        }
    }
}

void ContentTest::OneShotsStartAndEndQuietly()
{
    for (const auto& c : kSounds) {
        if (c.loop) continue;
        fw::FwWave wave;
        ASSERT_TRUE(fw::FwLoadWave(At(c.path), wave)) << c.path;
        std::vector<float> s = Channel(wave, 0);
        // A sound that starts or stops away from zero is heard as a click. The limit of 0.01 is
        // about 327 of 32768.
        EXPECT_LT(std::fabs(s.front()), 0.01f) << c.path;
        EXPECT_LT(std::fabs(s.back()), 0.01f) << c.path;
    }
}

void ContentTest::LevelInfoReadsEveryLevelWithoutWarnings()
{
    for (int n = 1; n <= LevelCount(); ++n) {
        std::string output;
        // level-info is given no data folder, so it has to run from Root, where Data/ lies.
        ASSERT_EQ(RunCommand("cd " + Root() + " && " + kTool + " level-info " + std::to_string(n),
                             output),
                  0)
            << output;
        // Matches the printed JSON literally, so a change in the tool's spacing fails this as much
        // as a real warning does.
        EXPECT_NE(output.find("\"warnings\": []"), std::string::npos) << output;
    }
}

float MapBottom(const fw::FwModel& map)
{
    // Starts above any real height so that the first vertex replaces it. Vertices go through their
    // node's transform first, because the death line is a height in the world and not in the mesh.
    float bottom = 1e30f;
    for (const auto& node : map.m_nodes)
        if (node.mesh)
            for (const auto& p : node.mesh->m_positions)
                bottom = std::min(bottom, fw::TransformPoint(p, node.transform).y);
    return bottom;
}

// Distance straight down from `from` to the map, or -1.
float DropTo(const fw::FwModel& map, fw::float3 from)
{
    float d = -1;
    if (!fw::RayDistanceToModel(map, fw::float4x4::Identity(), from, {0, -1, 0}, d)) return -1;
    return d;
}

void ContentTest::StartsGoalsAndObjectsStandOnTheMapAboveTheDeathLine()
{
    for (int n = 1; n <= LevelCount(); ++n) {
        fw::C_LevelData level = fw::ReadLevel(n, Root());
        fw::FwModel map;
        ASSERT_TRUE(map.Load(At(fw::LevelMapPath(n)))) << n;
        std::string where = "level " + std::to_string(n);
        // The start stands a little above the ground; the goal's point 2 above it.
        float start = DropTo(map, level.playerStart);
        EXPECT_GE(start, 0.0f) << where;
        EXPECT_LE(start, 1.5f) << where;
        // The ray starts 5 above the goal point, which is itself 2 above the ground, hence 7.
        float goal = DropTo(map, level.goal + fw::float3{0, 5, 0});
        EXPECT_NEAR(goal, 7.0f, 0.5f) << where;
        // Starting 1 above the switch keeps the ray from beginning on the surface it should hit. A
        // switch resting on the ground then measures 1, and a missing floor gives -1 and fails.
        for (const auto& s : level.switches)
            EXPECT_NEAR(DropTo(map, s.position + fw::float3{0, 1, 0}), 1.0f, 0.05f) << where;
        for (const auto& s : level.windSwitches)
            EXPECT_NEAR(DropTo(map, s.position + fw::float3{0, 1, 0}), 1.0f, 0.05f) << where;
        // A death line at or above the lowest vertex could end the run of a player who is still on
        // the map.
        EXPECT_LT(level.deathLine, MapBottom(map)) << where;
        EXPECT_GE(level.windNo, 1) << where;
        EXPECT_LE(level.windNo, 4) << where;
    }
}

void ContentTest::TheFirstLevelCatchesANewGameDroppedAtTwentyAboveTheOrigin()
{
    fw::FwModel map;
    ASSERT_TRUE(map.Load(At(fw::LevelMapPath(1))));
    // From 21.4 up, a drop of less than 30 means the ground lies above -8.6. No ground at all
    // gives -1, which the first check rejects.
    float d = DropTo(map, {0, 21.4f, 0});
    EXPECT_GT(d, 0.0f);
    EXPECT_LT(d, 30.0f);
}

// Reads the list of files a build wrote, one path a line relative to its Data/ folder. Without a
// manifest the list is empty.
std::vector<std::string> Manifest(const std::string& dataDir)
{
    std::vector<std::string> files;
    std::istringstream lines(ReadText(dataDir + "/.manifest"));
    for (std::string line; std::getline(lines, line);) files.push_back(line);
    return files;
}

void ContentTest::TwoBuildsAreByteForByteTheSame()
{
    std::string other = Root() + "b/Data";
    fs::remove_all(other);
    std::string output;
    ASSERT_EQ(RunCommand(kTool + " build-data --content " + kContent + " --out " + other, output),
              0)
        << output;
    std::vector<std::string> files = Manifest(Root() + "Data");
    // Compares order as well as names. It has to hold before the loop below, which walks the first
    // build's list alone.
    ASSERT_EQ(files, Manifest(other));
    EXPECT_GT(files.size(), 60u);
    // Compared inside EXPECT_TRUE so that a failure prints the file's name and not two binary
    // contents.
    for (const auto& f : files)
        EXPECT_TRUE(ReadText(Root() + "Data/" + f) == ReadText(other + "/" + f)) << f;
}

void ContentTest::ARebuildRemovesFilesItNoLongerMakes()
{
    std::string dir = Root() + "b/Data";
    std::string output;
    // TwoBuildsAreByteForByteTheSame leaves a build here that can be reused. Building when it is
    // missing lets this check work without that one.
    if (!fs::exists(dir + "/.manifest")) {
        ASSERT_EQ(RunCommand(kTool + " build-data --content " + kContent + " --out " + dir, output),
                  0);
    }
    // A stale file the last build wrote, and one it did not.
    std::ofstream(dir + "/.manifest", std::ios::app) << "Levels/Level99/Fan.txt\n";
    // This file is now both on disk and in the manifest, so the tool takes it for its own earlier
    // output and must delete it.
    fs::create_directories(dir + "/Levels/Level99");
    std::ofstream(dir + "/Levels/Level99/Fan.txt") << "1 2 3 4 5 6\n";
    // Not in the manifest, so the rebuild has to leave it alone.
    std::ofstream(dir + "/Notes.txt") << "mine\n";
    ASSERT_EQ(RunCommand(kTool + " build-data --content " + kContent + " --out " + dir, output), 0);
    EXPECT_FALSE(fs::exists(dir + "/Levels/Level99/Fan.txt"));
    EXPECT_TRUE(fs::exists(dir + "/Notes.txt"));
}

TEST_F(ContentTest, TheGameFindsEveryFileItAsksFor)
{
    EveryPathTheGameAsksForExists();
    EveryModelHasAMeshAndItsTextures();
}

// Every model keeps its geometry in a binary file beside it (no base64 text), and a good
// model loads without a word on the console.
TEST_F(ContentTest, ModelsKeepBinaryBuffersBesideThemAndLoadQuietly)
{
    int models = 0;
    for (const auto& entry : fs::recursive_directory_iterator(Root() + "Data/Model")) {
        if (entry.path().extension() != ".gltf") continue;
        ++models;
        const std::string path = entry.path().string();
        std::ifstream in(path);
        const auto doc = nlohmann::json::parse(in);
        ASSERT_EQ(doc["buffers"].size(), 1u) << path;
        const std::string uri = doc["buffers"][0]["uri"];
        // The buffer is named after its model, so two models in one folder do not share a .bin
        // file.
        EXPECT_EQ(uri, entry.path().stem().string() + ".bin") << path;
        const fs::path bin = entry.path().parent_path() / uri;
        ASSERT_TRUE(fs::is_regular_file(bin)) << path;
        EXPECT_EQ(fs::file_size(bin), doc["buffers"][0]["byteLength"].get<size_t>()) << path;
        // Capture covers the load alone and ends before the checks, so their failure messages
        // still reach the console.
        testing::internal::CaptureStdout();
        const auto model = fw::FwLoadGLTFModel(path);
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(model) << path;
        EXPECT_EQ(printed, "") << path;
    }
    // Guards against a moved or empty folder, where the loop would check nothing.
    EXPECT_GT(models, 20);
}

TEST_F(ContentTest, ImagesHaveTheSizesAndMarginsTheGameDrawsThemWith)
{
    ImagesDecodeAtTheSizesTheGameDrawsThem();
    PressSpaceKeepsItsInkInsideTheTitlesNarrowerRectangle();
    StageClearedBannerLiesInsideTheSourceRectangle();
}

TEST_F(ContentTest, SoundsDecodeAtAUsefulLevelAndLoopCleanly)
{
    SoundsDecodeAndThePositionalOnesAreMono();
    LoopsRunOnIntoTheirStartWithoutAClick();
    OneShotsStartAndEndQuietly();
}

TEST_F(ContentTest, LevelsReadCleanlyAndStandOnTheirMaps)
{
    LevelInfoReadsEveryLevelWithoutWarnings();
    StartsGoalsAndObjectsStandOnTheMapAboveTheDeathLine();
    TheFirstLevelCatchesANewGameDroppedAtTwentyAboveTheOrigin();
}

TEST_F(ContentTest, TheSkyClosesAroundTheStageEvenAtItsPoles)
{
    fw::FwModel sky;
    ASSERT_TRUE(sky.Load(Root() + "Data/Model/Skydome/Sky.gltf"));
    const fw::float4x4 world = fw::float4x4::Scale(50, 50, 50);
    // Straight up and down pass through the poles, where a cap of thin triangles closes it.
    const fw::float3 directions[] = {{0, 1, 0}, {0, -1, 0},    {0.05f, 1, 0}, {0, -1, 0.05f},
                                     {1, 0, 0}, {0, 0.3f, -1}, {-1, -1, 1},   {0.2f, 1, -0.1f}};
    // Rays start at (0, 2, 0), a little off the sky's centre. Directions just beside the vertical
    // test the thin triangles around a pole as well as the pole itself.
    for (const fw::float3& d : directions) {
        float distance = 0;
        EXPECT_TRUE(fw::RayDistanceToModel(sky, world, {0, 2, 0}, fw::Normalize(d), distance))
            << d.x << " " << d.y << " " << d.z;
    }
}

// The first check fills b/Data, which the second then reuses, so this order saves a build.
TEST_F(ContentTest, BuildsAreRepeatableAndRemoveWhatTheyNoLongerMake)
{
    TwoBuildsAreByteForByteTheSame();
    ARebuildRemovesFilesItNoLongerMakes();
}

TEST_F(ContentTest, PreviewDrawsTheRigWithTheGamesShaderOverGrey)
{
    std::string png = Root() + "rig.png", output;
    // Runs from Root so that the tool finds Data/ there. The offscreen video driver lets it draw
    // without a display.
    ASSERT_EQ(
        RunCommand("cd " + Root() + " && SDL_VIDEODRIVER=offscreen " + kTool +
                       " preview --player 0 0 0 --eye -2.5 2.8 4 --target 0 1.4 0 --out " + png,
                   output),
        0)
        << output;
    fw::FwImage image;
    ASSERT_TRUE(Decode(png, image));
    ASSERT_EQ(image.width, 1280u);
    auto pixel = [&](int x, int y, int k) {
        return image.pixels[(static_cast<size_t>(y) * image.width + x) * 4 + k];
    };
    // Opposite corners, red in one and blue in the other, must still show the grey background of
    // 128, so the rig does not fill the frame.
    EXPECT_NEAR(pixel(0, 0, 0), 128, 1);
    EXPECT_NEAR(pixel(1279, 719, 2), 128, 1);
    // Counts pixels high in red and green and low in blue within the middle 400 by 320. More than
    // 2000 of those 128000 are wanted, so small changes of pose or light do not matter.
    int yellow = 0;
    for (int y = 200; y < 520; ++y)
        for (int x = 440; x < 840; ++x)
            yellow += pixel(x, y, 0) > 170 && pixel(x, y, 1) > 130 && pixel(x, y, 2) < 90;
    EXPECT_GT(yellow, 2000) << "the body should fill the middle";
}

// A copy of content/ with one file replaced.
std::string ContentWith(const std::string& name, const std::string& file, const std::string& text)
{
    // The folder is named by the caller and not by the process, so each name must belong to one
    // test; two tests sharing it would delete each other's copy.
    std::string dir = BREEZE_BINARY_DIR "/content-test/" + name;
    fs::remove_all(dir);
    // Whichever test runs first, the folder above may not be there yet.
    fs::create_directories(fs::path(dir).parent_path());
    fs::copy(kContent, dir, fs::copy_options::recursive);
    // Opening for output empties the file first, so the text replaces the whole of it.
    std::ofstream(dir + "/" + file) << text;
    return dir;
}

TEST(ContentSourceErrors, ReportTheFileAndLine)
{
    struct Case {
        const char* file;
        const char* text;
        const char* expected;
    };
    // The lines before the bad one are valid, so the tool has to count past them: the unknown
    // material sits on the fourth line and is reported as :4. A missing goal belongs to no single
    // line, so that message is matched without a number.
    const Case cases[] = {
        {"levels/01-first-steps.txt", "id A\nstart 0 1 0\ngoal 0 2 0\nplatform lava 0 0 0 4 4\n",
         "01-first-steps.txt:4: unknown material 'lava'"},
        {"levels/01-first-steps.txt", "id A\nstart 0 1 0\ngoal 0 2 0\nfan 0 0 0 3.5 0 0\n",
         "01-first-steps.txt:4: fan length"},
        {"levels/01-first-steps.txt", "id A\nstart 0 1 0\ngoal 0 2 0\nswitch 0 0 0 up\n",
         "01-first-steps.txt:4: switch needs x y z on|off"},
        {"levels/01-first-steps.txt", "id A\nstart 0 1 0\ngoal 0 2 0\nwindswitch 0 0\n",
         "01-first-steps.txt:4: windswitch needs x y z"},
        {"levels/01-first-steps.txt", "id A\nstart 0 1\ngoal 0 2 0\n",
         "01-first-steps.txt:2: start"},
        {"levels/01-first-steps.txt", "id A\nstart 0 1 0\n", "a level needs start and goal"},
        {"music/bgm.txt", "tempo 100\ntrack lead\nC4:1 D4:1 | E4:4\nend\n",
         "bgm.txt:3: a bar of 2"},
        {"music/bgm.txt", "track lead\nH4:4\nend\n", "bgm.txt:2: 'H4' is not a pitch"},
        {"palette.txt", "grass green 0 1\n", "palette.txt:1: expected name #rrggbb"},
    };
    int i = 0;
    for (const auto& c : cases) {
        std::string dir = ContentWith("bad" + std::to_string(i++), c.file, c.text);
        std::string output;
        // Exactly 1 is expected, the tool's way of refusing its input. A crash gives another
        // status and fails here.
        EXPECT_EQ(
            RunCommand(kTool + " build-data --content " + dir + " --out " + dir + "/Data", output),
            1)
            << c.file;
        EXPECT_NE(output.find(c.expected), std::string::npos) << output;
    }
}

// The larger scenery is walked on and through: a bridge's deck holds the rig along its
// whole length (no hole between planks), a tower's floor lies at its top out to its rim
// (nothing to trip on when landing or jumping off), and an arch's opening is clear up to
// the height it was given.
TEST(ContentScenery, BridgesTowersAndArchesLeaveTheirWaysOpen)
{
    const std::string dir = ContentWith("scenery", "levels/01-first-steps.txt",
                                        "id A\nstart 0 1 0\ngoal 0 2 0\nplatform grass 0 0 0 4 4\n"
                                        "bridge 0 10 5  0 30 8  4\n"
                                        "tower stone 30 0 12 5\n"
                                        "arch cliff -30 0 0 0 8 6 1.6\n"
                                        "windmill 60 0 0 0\n");
    std::string output;
    ASSERT_EQ(
        RunCommand(kTool + " build-data --content " + dir + " --out " + dir + "/Data", output), 0)
        << output;
    fw::FwModel map;
    ASSERT_TRUE(map.Load(dir + "/Data/Model/Map/Level1.gltf"));

    // The deck climbs from 5 to 8 over its 20; planks are level, so each is off by half
    // its own rise at most.
    for (float x : {-1.2f, 0.0f, 1.2f})
        for (float z = 10.02f; z < 30; z += 0.05f) {
            // Halfway, at z = 20, the deck should be at 5 + 3 * 10 / 20 = 6.5, so the ray from
            // height 20 drops 13.5. A gap lets the ray fall further or miss, and either lands
            // outside the tolerance.
            const float deck = 5 + 3 * (z - 10) / 20;
            EXPECT_NEAR(20 - DropTo(map, {x, 20, z}), deck, 0.12f)
                << "bridge at " << x << ", " << z;
        }

    // The tower stands at x = 30 with its top at 12 and a radius of 5, so a ray from 20 drops 8.
    // The last radius, 4.95, tests right up to the rim.
    for (float r : {0.0f, 2.0f, 4.3f, 4.95f})
        for (float a = 0; a < 6.28f; a += 0.5f)
            EXPECT_NEAR(DropTo(map, {30 + r * std::sin(a), 20, r * std::cos(a)}), 8.0f, 0.01f)
                << "tower floor at radius " << r;

    // Through the arch along its axis: the opening is the span wide up to 2 (height less
    // half the span), then round to 6.
    for (float x = -33.9f; x <= -26.1f; x += 0.3f)
        for (float y = 0.2f; y < 6; y += 0.3f) {
            // dx is the distance from the arch's middle and dy the height above where the curve
            // begins, 0 below that. Points beyond 3.9 of the 4 radius are skipped to stay clear of
            // the stone: at x = -27, height 4.1 gives 13.41 against 15.21 and must be open, while
            // height 5 gives 18 and is skipped.
            const float dx = x + 30, dy = std::fmax(y - 2, 0.0f);
            if (dx * dx + dy * dy > 3.9f * 3.9f) continue;
            float d = -1;
            EXPECT_FALSE(
                fw::RayDistanceToModel(map, fw::float4x4::Identity(), {x, y, -6}, {0, 0, 1}, d))
                << "the arch blocks " << x << ", " << y << " at " << d;
        }
    // Shows that the arch is there at all, since the loop above would also pass with nothing
    // built. Looking up from height 1, the stone should be 5 away, at 6.
    float up = -1;
    ASSERT_TRUE(fw::RayDistanceToModel(map, fw::float4x4::Identity(), {-30, 1, 0}, {0, 1, 0}, up));
    EXPECT_NEAR(1 + up, 6.0f, 0.1f);
}

}  // namespace
