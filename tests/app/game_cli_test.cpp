#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/game/GameData.h"

namespace {

struct Result {
    int status = -1;
    std::string output;
};

// Runs the game binary with the given arguments, capturing stdout and stderr. Unless a test
// names its own, the game reads the Data/ the build made (a checkout holds none) and speaks
// English (a test gives LC_ALL for another language).
Result RunGame(const std::string& args, const std::string& env = "")
{
    const std::string data = args.find("--data ") == std::string::npos
                                 ? " --data " + fw::test::GameDataRoot() + "/Data "
                                 : " ";
    std::string cmd = "export LC_ALL=C; " + env + " " + std::string(BREEZE_BINARY_DIR) +
                      "/breeze-rig" + data + args + " 2>&1";
    Result r;
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return r;
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, pipe)) r.output.append(buf, n);
    int status = pclose(pipe);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// A folder of this run's own, so two checkouts testing at once never share a file.
struct RunFolder {
    std::filesystem::path path =
        std::filesystem::path(testing::TempDir()) / ("breeze-cli-" + std::to_string(::getpid()));
    RunFolder() { std::filesystem::create_directories(path); }
    ~RunFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

std::string TempDir()
{
    static const RunFolder folder;
    return folder.path.string() + "/";
}

std::string WriteFile(const std::string& name, const std::string& text)
{
    std::string path = TempDir() + name;
    std::ofstream(path) << text;
    return path;
}

std::string ReadFile(const std::string& path)
{
    std::ostringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
}

// Pixels of a screenshot that are not the title's opaque grey clear; false if it won't load.
bool CountNotGrey(const std::string& png, size_t& notGrey, int& w, int& h)
{
    int n = 0;
    unsigned char* pixels = stbi_load(png.c_str(), &w, &h, &n, 4);
    if (!pixels) return false;
    notGrey = 0;
    for (int i = 0; i < w * h; ++i) {
        const unsigned char* p = pixels + 4 * i;
        if (std::abs(p[0] - 128) > 1 || p[0] != p[1] || p[1] != p[2] || p[3] != 255) ++notGrey;
    }
    stbi_image_free(pixels);
    return true;
}

const std::string kWholeGame = std::string(BREEZE_SOURCE_DIR) + "/tests/replays/full-game.txt";

// The whole game's script: the frames it plays, from the title back to the title.
int WholeGameFrames()
{
    std::istringstream lines(ReadFile(kWholeGame));
    int last = -1;
    for (std::string line; std::getline(lines, line);)
        if (int frame = 0; std::istringstream(line) >> frame) last = frame;
    return last + 1;
}

}  // namespace

TEST(GameBinary, RunsHeadlessForAFixedNumberOfFrames)
{
    Result r = RunGame("--headless --frames 30 --no-pacing");
    EXPECT_EQ(r.status, 0) << r.output;
}

TEST(GameBinary, ReplaysAnInputScript)
{
    std::string script = WriteFile("ok.txt", "0 none\n5 W Space mouse 3 0\n10 none\n");
    Result r = RunGame("--headless --frames 20 --no-pacing --input " + script);
    EXPECT_EQ(r.status, 0) << r.output;
}

TEST(GameBinary, BadArgumentsAndScriptsStopBeforeStarting)
{
    std::string bad = WriteFile("bad.txt", "0 W\n# fine\n7 Jump\n");
    struct Case {
        std::string args, message;
    } cases[] = {
        {"--headless --what", "unknown option '--what'"},
        {"--headless --frames", "--frames needs a value"},
        {"--headless --input " + bad, bad + ":3: unknown key 'Jump'"},
        {"--headless --input /nonexistent/in.txt", "/nonexistent/in.txt: cannot open"},
        {"--headless --data /no/such/folder", "--data: no folder '/no/such/folder'"},
        {"--headless --random-input 1 --autoplay", "cannot be used together"},
        {"--headless --level 17", "--level needs a stage from 1 to 16, not 17"},
        {"--headless --frame 3", "unknown option '--frame'; did you mean --frames?"},
        {"--headless frames 3", "'frames' is not an option (options start with --)"},
        {"--headless --profile " + bad, "--profile: '" + bad + "' is not a folder"},
    };
    for (const Case& c : cases) {
        Result r = RunGame(c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    }
}

// A start-up failure exits with status 1 and says its real cause, in English or, for a
// Japanese locale, in the game's own Japanese.
TEST(GameBinary, StartUpFailuresSayTheirCauseInThePlayersLanguage)
{
    struct Case {
        const char* env;
        const char* message;
    } cases[] = {
        {"SDL_VIDEODRIVER=no-such-driver", "Error: no display could be opened"},
        {"SDL_VIDEODRIVER=no-such-driver LC_ALL=ja_JP.UTF-8", "エラー: ウィンドウ作成に失敗"},
        {"LANG=ja_JP.UTF-8 SDL_VIDEODRIVER=no-such-driver", "Error: no display"},  // LC_ALL first
        {"SDL_VIDEODRIVER=offscreen MESA_GL_VERSION_OVERRIDE=3.0",
         "OpenGL 3.3 is needed; this machine offers OpenGL 3.0"},
        {"SDL_VIDEODRIVER=offscreen MESA_GL_VERSION_OVERRIDE=3.0 LC_ALL=ja_JP.UTF-8",
         "OpenGL初期化失敗: OpenGL 3.3 が必要です (この環境は OpenGL 3.0)"},
    };
    for (const Case& c : cases) {
        Result r = RunGame("--frames 5 --no-pacing", c.env);
        EXPECT_EQ(r.status, 1) << c.env << "\n" << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.env << "\n" << r.output;
        EXPECT_EQ(r.output.find("Direct3D"), std::string::npos) << r.output;
    }
}

// Nothing to play is refused at start, naming where the game looked and how to build Data/.
// (A damaged or missing file inside good data is played around, as before.)
TEST(GameBinary, WithoutDataTheGameSaysWhereItLookedAndExits)
{
    const std::string empty = TempDir() + "no-data";
    std::filesystem::create_directories(empty);
    Result given = RunGame("--headless --frames 10 --no-pacing --data " + empty);
    EXPECT_EQ(given.status, 1) << given.output;
    for (const std::string& text : {empty, std::string("build-data"), std::string("--data DIR")})
        EXPECT_NE(given.output.find(text), std::string::npos) << given.output;

    // Looked for next to the program, where it is installed and in the working folder.
    namespace fs = std::filesystem;
    const fs::path alone = fs::path(TempDir()) / "program-alone";
    fs::remove_all(alone);
    fs::create_directories(alone);
    fs::copy_file(std::string(BREEZE_BINARY_DIR) + "/breeze-rig", alone / "breeze-rig");
    const std::string run = "cd " + alone.string() + " && LC_ALL=C ./breeze-rig --headless " +
                            "--frames 10 --no-pacing 2>&1";
    FILE* pipe = popen(run.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, pipe)) output.append(buf, n);
    const int status = pclose(pipe);
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1) << output;
    EXPECT_NE(output.find("  " + (alone / "Data").string() + "\n"), std::string::npos) << output;
    EXPECT_NE(output.find("share/breeze-rig/Data"), std::string::npos) << output;
    fs::remove_all(alone);
}

// Drawing must not change what the game does: the same input gives the same trace with
// nothing drawn. Title, Space, the fade into the first stage, the fall and a roll forward.
TEST(GameBinary, TheNullRendererPlaysTheSameGameAsGl)
{
    const std::string data = fw::test::GameDataRoot() + "/Data";
    const std::string script = WriteFile("null_vs_gl.txt", "0 none\n10 Space\n12 none\n88 W\n");
    const std::string run = "--headless --no-pacing --frames 100 --data " + data + " --input " +
                            script + " --trace " + TempDir();
    const std::string png = TempDir() + "null_shot.png";
    std::remove(png.c_str());
    Result gl = RunGame(run + "gl.jsonl");
    ASSERT_EQ(gl.status, 0) << gl.output;
    Result null = RunGame(run + "null.jsonl --renderer null --screenshot 50:" + png);
    ASSERT_EQ(null.status, 0) << null.output;

    const std::string glTrace = ReadFile(TempDir() + "gl.jsonl");
    EXPECT_NE(glTrace.find("\"frame\":99,\"scene\":\"game\""), std::string::npos)
        << "the run never reached the first stage";
    EXPECT_EQ(ReadFile(TempDir() + "null.jsonl"), glTrace);

    // Nothing was drawn, so the picture is the back buffer's zeros at full size.
    int w = 0, h = 0, n = 0;
    unsigned char* pixels = stbi_load(png.c_str(), &w, &h, &n, 4);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 720);
    EXPECT_EQ(std::count(pixels, pixels + w * h * 4, 0), w * h * 4);
    stbi_image_free(pixels);
}

// A browser that falls behind plays the frames it owes but draws only the last: the whole
// game must play the same with most frames undrawn, and a screenshot still gets its picture.
TEST(GameBinary, FramesLeftUndrawnPlayTheSame)
{
    const std::string data = fw::test::GameDataRoot() + "/Data";
    const int frames = WholeGameFrames();
    ASSERT_GT(frames, 0) << kWholeGame;
    const std::string run = "--headless --no-pacing --renderer null --frames " +
                            std::to_string(frames) + " --data " + data + " --input " + kWholeGame +
                            " --trace " + TempDir();
    Result every = RunGame(run + "drawn.jsonl");
    ASSERT_EQ(every.status, 0) << every.output;
    Result few = RunGame(run + "undrawn.jsonl --draw-every 3");
    ASSERT_EQ(few.status, 0) << few.output;
    const std::string drawn = ReadFile(TempDir() + "drawn.jsonl");
    EXPECT_NE(drawn.find("\"frame\":" + std::to_string(frames - 1) + ",\"scene\":\"title\""),
              std::string::npos)
        << "the run did not play the whole game";
    EXPECT_EQ(ReadFile(TempDir() + "undrawn.jsonl"), drawn);

    const std::string png = TempDir() + "undrawn_shot.png";
    std::remove(png.c_str());
    Result shot = RunGame("--headless --no-pacing --frames 40 --draw-every 1000 --data " + data +
                          " --screenshot 31:" + png);
    ASSERT_EQ(shot.status, 0) << shot.output;
    int w = 0, h = 0;
    size_t notGrey = 0;
    ASSERT_TRUE(CountNotGrey(png, notGrey, w, h));
    EXPECT_GT(notGrey, static_cast<size_t>(w * h / 2)) << "frame 31 was not drawn for its picture";
}

// Frame statistics only watch: the run plays the same, and every frame has its row.
TEST(GameBinary, StatsWriteARowPerFrameAndChangeNothing)
{
    const std::string data = fw::test::GameDataRoot() + "/Data";
    const std::string script = WriteFile("stats.txt", "0 none\n10 Space\n12 none\n88 W\n");
    const std::string dir = TempDir();
    const std::string run = "--headless --no-pacing --frames 100 --data " + data + " --input " +
                            script + " --trace " + dir;
    Result plain = RunGame(run + "plain.jsonl");
    ASSERT_EQ(plain.status, 0) << plain.output;
    Result measured = RunGame(run + "measured.jsonl --stats " + dir + "stats.csv");
    ASSERT_EQ(measured.status, 0) << measured.output;
    EXPECT_EQ(ReadFile(dir + "measured.jsonl"), ReadFile(dir + "plain.jsonl"));

    std::istringstream csv(ReadFile(dir + "stats.csv"));
    std::string line;
    std::getline(csv, line);
    EXPECT_EQ(line,
              "frame,update_ms,draw_ms,present_ms,frame_ms,since_start_ms,draws,state_changes,"
              "buffer_writes,rss_kb,drawn,scale");
    int rows = 0;
    long peakKb = 0;
    while (std::getline(csv, line)) {
        if (std::sscanf(line.c_str(), "# peak_rss_kb=%ld", &peakKb) == 1) continue;
        unsigned long long frame = 0, draws = 0;
        double update = -1, draw = -1, present = -1, whole = -1, since = -1;
        ASSERT_EQ(std::sscanf(line.c_str(), "%llu,%lf,%lf,%lf,%lf,%lf,%llu", &frame, &update, &draw,
                              &present, &whole, &since, &draws),
                  7)
            << line;
        EXPECT_EQ(frame, static_cast<unsigned long long>(rows));
        EXPECT_GE(update, 0);
        EXPECT_GE(whole, update + draw + present - 0.01);
        // The title and the stage both draw something every frame.
        EXPECT_GT(draws, 0u) << line;
        ++rows;
    }
    EXPECT_EQ(rows, 100);
    EXPECT_GT(peakKb, 1000);
    EXPECT_NE(RunGame("--headless --frames 1 --stats /no/such/folder/s.csv").status, 0);
}

// The same script gives the same trace to the byte whether frames are paced or not, headless
// or in a real window under a virtual X display (when the machine has one to offer).
TEST(GameBinary, ReplaysTraceTheSamePacedUnpacedAndInAWindow)
{
    const std::string data = fw::test::GameDataRoot() + "/Data";
    const std::string script =
        WriteFile("same.txt", "0 none\n10 Space\n12 none\n70 W mouse 30 2\n80 W Space\n");
    const std::string dir = TempDir();
    const std::string run =
        "--no-pacing --frames 90 --data " + data + " --input " + script + " --trace " + dir;
    ASSERT_EQ(RunGame("--headless " + run + "unpaced.jsonl").status, 0);
    const std::string unpaced = ReadFile(dir + "unpaced.jsonl");
    EXPECT_NE(unpaced.find("\"frame\":89,\"scene\":\"game\""), std::string::npos);
    std::string paced = run + "paced.jsonl";
    paced.erase(0, std::string("--no-pacing ").size());
    ASSERT_EQ(RunGame("--headless " + paced).status, 0);
    EXPECT_EQ(ReadFile(dir + "paced.jsonl"), unpaced);
    // The world's resolution changes pictures only: fixed, or following the machine.
    for (const char* scale : {"0.5", "1", "auto"}) {
        const std::string name = std::string("scale-") + scale + ".jsonl";
        ASSERT_EQ(
            RunGame("--headless --render-scale " + std::string(scale) + " " + run + name).status,
            0);
        EXPECT_EQ(ReadFile(dir + name), unpaced) << "--render-scale " << scale;
    }
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) return;
    Result windowed = RunGame(run + "window.jsonl", "env -u SDL_VIDEODRIVER xvfb-run -a");
    ASSERT_EQ(windowed.status, 0) << windowed.output;
    EXPECT_EQ(ReadFile(dir + "window.jsonl"), unpaced);
}

// The player's settings turn the camera as they say, and only where the run reads them: a
// scripted run ignores the player's own file unless --profile names it.
TEST(GameBinary, SettingsTurnTheCameraOnlyWhereTheRunReadsThem)
{
    const std::string dir = TempDir() + "settings-run/";
    std::filesystem::create_directories(dir + "breeze-rig");
    std::ofstream(dir + "breeze-rig/settings.ini")
        << "mouse_sensitivity = 2\ninvert_look = on\nmusic_volume = 45\n";
    const std::string script =
        WriteFile("look.txt", "0 none\n1 Space\n2 none\n70 mouse 8 4\n80 none\n");
    const std::string run = "--headless --no-pacing --renderer null --frames 90 --data " +
                            fw::test::GameDataRoot() + "/Data --input " + script + " --trace " +
                            dir;
    const std::string env = "XDG_CONFIG_HOME=" + dir;
    ASSERT_EQ(RunGame(run + "plain.jsonl").status, 0);
    ASSERT_EQ(RunGame(run + "ignored.jsonl", env).status, 0);
    EXPECT_EQ(ReadFile(dir + "ignored.jsonl"), ReadFile(dir + "plain.jsonl"));
    const Result profiled = RunGame(run + "profiled.jsonl --profile " + dir + "breeze-rig");
    ASSERT_EQ(profiled.status, 0) << profiled.output;
    // The bad volume is named with its line and left at its default; the rest applies.
    EXPECT_NE(profiled.output.find("settings.ini:3: music_volume needs 0 to 100 in steps of 10"),
              std::string::npos)
        << profiled.output;
    const auto last = [&](const std::string& file) {
        std::istringstream lines(ReadFile(dir + file));
        std::string line, lastLine;
        while (std::getline(lines, line)) lastLine = line;
        return nlohmann::json::parse(lastLine);
    };
    const auto plain = last("plain.jsonl"), profiledRow = last("profiled.jsonl");
    EXPECT_FLOAT_EQ(profiledRow["cam_yaw"].get<float>(), 2 * plain["cam_yaw"].get<float>());
    EXPECT_FLOAT_EQ(profiledRow["cam_pitch"].get<float>(), -2 * plain["cam_pitch"].get<float>());
    EXPECT_GT(plain["cam_pitch"].get<float>(), 0);
}

namespace {

// FNV-1a of a PNG's pixels; 0 when it does not load.
uint64_t PictureHash(const std::string& png)
{
    int w = 0, h = 0, n = 0;
    unsigned char* pixels = stbi_load(png.c_str(), &w, &h, &n, 4);
    if (!pixels) return 0;
    uint64_t hash = 0xcbf29ce484222325ull;
    for (size_t i = 0; i < static_cast<size_t>(w) * h * 4; ++i)
        hash = (hash ^ pixels[i]) * 0x100000001b3ull;
    stbi_image_free(pixels);
    return hash;
}

}  // namespace

// The pause menu is drawn over the stage alone: paused at the stage's opening, with its name
// on the picture and the timer on or off, the picture is the same (the timer no longer shows
// through the darkened picture or the panel), and the stage's name is not over the menu.
TEST(GameBinary, ThePauseMenuShowsNoneOfTheStagesTexts)
{
    const std::string dir = TempDir() + "pause-texts/";
    std::filesystem::remove_all(dir);
    for (const char* timer : {"on", "off"}) {
        std::filesystem::create_directories(dir + timer);
        std::ofstream(dir + timer + "/settings.ini") << "stage_timer = " << timer << "\n";
    }
    const std::string script = WriteFile("pause.txt", "0 none\n30 Escape\n31 none\n");
    const auto picture = [&](const std::string& timer, int frame) {
        const std::string png = dir + timer + "-" + std::to_string(frame) + ".png";
        const Result r =
            RunGame("--headless --no-pacing --level 1 --frames " + std::to_string(frame + 1) +
                    " --input " + script + " --profile " + dir + timer + " --screenshot " +
                    std::to_string(frame) + ":" + png);
        EXPECT_EQ(r.status, 0) << r.output;
        return PictureHash(png);
    };
    const uint64_t paused = picture("on", 60);
    EXPECT_NE(paused, 0u);
    EXPECT_EQ(paused, picture("off", 60));
    // Unpaused the two differ by the timer.
    EXPECT_NE(picture("on", 20), picture("off", 20));
    std::filesystem::remove_all(dir);
}

// A frame played but not drawn still turns the ear with the camera: what is heard does not
// depend on how many of the frames were drawn (a slow machine catching up draws few).
TEST(GameBinary, FramesPlayedButNotDrawnSoundTheSame)
{
    const std::string dir = TempDir();
    const std::string run = "--headless --no-pacing --renderer null --frames 400 --data " +
                            fw::test::GameDataRoot() + "/Data --input " +
                            std::string(BREEZE_SOURCE_DIR) + "/tests/replays/stage1.txt --audio " +
                            dir;
    ASSERT_EQ(RunGame(run + "every.wav").status, 0);
    ASSERT_EQ(RunGame(run + "fifth.wav --draw-every 5").status, 0);
    const std::string every = ReadFile(dir + "every.wav");
    EXPECT_GT(every.size(), 100000u);
    EXPECT_TRUE(every == ReadFile(dir + "fifth.wav"));
}

namespace {

struct Picture {
    int frame;
    uint64_t hash;
    const char* what;
};

// Plays the whole game's script drawing only the pictures asked for (the rest of the game is
// played) and checks each picture's hash.
void ExpectPictures(const std::vector<Picture>& pictures, const std::string& name,
                    const std::string& extra = "")
{
    const std::string dir = TempDir();
    std::string shots;
    for (const auto& p : pictures)
        shots += " --screenshot " + std::to_string(p.frame) + ":" + dir + name + "-" +
                 std::to_string(p.frame) + ".png";
    const Result run =
        RunGame("--headless --no-pacing --draw-every 1000000 --frames " +
                std::to_string(pictures.back().frame + 1) + " --data " + fw::test::GameDataRoot() +
                "/Data --input " + std::string(BREEZE_SOURCE_DIR) + "/tests/replays/full-game.txt" +
                shots + " " + extra);
    ASSERT_EQ(run.status, 0) << run.output;
    for (const auto& p : pictures) {
        const uint64_t hash = PictureHash(dir + name + "-" + std::to_string(p.frame) + ".png");
        char hex[19];
        std::snprintf(hex, sizeof hex, "0x%016llx", static_cast<unsigned long long>(hash));
        EXPECT_EQ(hash, p.hash) << "frame " << p.frame << " (" << p.what << ") now hashes " << hex;
    }
}

}  // namespace

// At full scale the pictures are the designed ones to the pixel, with the stage timer, the
// times on the banner and the title's options hint over them: the whole game's script, a
// picture at each kind of moment, each pixel's bytes hashed. A change on purpose to what the
// game shows must come with new hashes (the message gives them). Only these frames are drawn,
// and that matters: the map is lit by the goal light of the last frame drawn before it.
TEST(GameBinary, FullScalePicturesAreUnchanged)
{
    ExpectPictures({{40, 0xbbfe730448a1c43aull, "the title fading out, its options hint"},
                    {100, 0xee0c9e0e924c266aull, "stage 1 with its name, the timer"},
                    {603, 0xc83e86f66c19917cull, "stage 1 cleared, its time, the prompt"},
                    {1348, 0xfe78ecbbe3e4c4b3ull, "stage 3, the updraft"},
                    {2357, 0x1a283a28c4b6288aull, "stage 5 with its name, the wind"},
                    {3022, 0x9d5ee2e1a75fb7beull, "stage 6"},
                    {3843, 0xbd90d538692e15ceull, "stage 7"},
                    {5382, 0xb0bee16e6ced824aull, "stage 8 cleared, fading"},
                    {9964, 0xde666527c775c2eaull, "stage 15 cleared, its time, fading"},
                    {10970, 0x9e06cfa9fa3e44feull, "the ending, the whole game's time"}},
                   "full");
}

// With the stage timer turned off, a stage is the designed picture to the pixel: the
// additions cost the picture nothing when they are not used.
TEST(GameBinary, WithoutTheTimerAStageIsTheDesignedPicture)
{
    // A fresh folder: the run keeps its clears there, and a kept clear changes the title.
    const std::string profile = TempDir() + "no-timer";
    std::filesystem::remove_all(profile);
    std::filesystem::create_directories(profile);
    std::ofstream(profile + "/settings.ini") << "stage_timer = off\n";
    ExpectPictures({{100, 0x25648ef6a69f8456ull, "stage 1 with its name"},
                    {1348, 0x9614f55dd608c429ull, "stage 3, the updraft"},
                    {3843, 0x12ec7874ecd37f0aull, "stage 7"},
                    {7939, 0x8747b17dd6428734ull, "stage 13, through the curtain"}},
                   "no-timer", "--profile " + profile);
    std::filesystem::remove_all(profile);
}

// Start-up where something is missing: no display is an error a player can read (status 1);
// no sound card is silence; a run writes nothing where it is started unless asked to.
TEST(GameBinary, StartsOrExplainsWithoutDisplaySoundOrAWritableFolder)
{
    Result noDisplay =
        RunGame("--frames 5 --no-pacing", "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
    EXPECT_EQ(noDisplay.status, 1) << noDisplay.output;
    EXPECT_NE(noDisplay.output.find("no display could be opened"), std::string::npos)
        << noDisplay.output;

    // A window on the offscreen driver, asked for, with the sound card looked for through ALSA.
    Result noSound =
        RunGame("--frames 30 --no-pacing", "SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=alsa");
    EXPECT_EQ(noSound.status, 0) << noSound.output;
    const std::string silent = "breeze-rig: no sound device: the game plays silent\n";
    const size_t said = noSound.output.find(silent);
    EXPECT_NE(said, std::string::npos) << noSound.output;
    EXPECT_EQ(noSound.output.find(silent, said + 1), std::string::npos) << "said once";

    namespace fs = std::filesystem;
    const fs::path folder = fs::path(TempDir()) / "started-here";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string data = fw::test::GameDataRoot() + "/Data";
    Result run = RunGame("--headless --frames 60 --no-pacing --data " + data + " --level 1",
                         "cd " + folder.string() + " &&");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(fs::is_empty(folder));
}

// Files in a profile that are no player's files cannot stall or swamp the start: a FIFO in
// the settings' place and a gigabyte of progress (sparse, taking no room) are each refused
// with one line, and the game starts and plays as if they were not there.
TEST(GameBinary, ForeignFilesInTheProfileAreRefusedAtOnce)
{
    namespace fs = std::filesystem;
    const fs::path profile = fs::path(TempDir()) / "hostile-profile";
    fs::remove_all(profile);
    fs::create_directories(profile / "runs");
    ASSERT_EQ(mkfifo((profile / "settings.ini").c_str(), 0644), 0);
    std::ofstream((profile / "progress.ini").string()).close();
    fs::resize_file(profile / "progress.ini", 1ull << 30);
    const std::string data = fw::test::GameDataRoot() + "/Data";
    // A FIFO would hang the start and a huge file slow it: the test would time out.
    Result run = RunGame("--headless --renderer null --no-pacing --frames 60 --data " + data +
                         " --profile " + profile.string());
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("settings.ini:0: not a plain file"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("progress.ini:0: larger than 1048576 bytes"), std::string::npos)
        << run.output;
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 2) << run.output;
    fs::remove_all(profile);
}

// --help lists every option the parser takes, one line each; --version names the game.
TEST(GameBinary, HelpListsEveryOptionAndVersionNamesTheGame)
{
    Result help = RunGame("--help");
    EXPECT_EQ(help.status, 0);
    for (const char* option :
         {"--help",          "--version",      "--fullscreen", "--headless",     "--frames",
          "--no-pacing",     "--input",        "--record",     "--screenshot",   "--data",
          "--trace",         "--stats",        "--audio",      "--level",        "--autoplay ",
          "--autoplay-loop", "--random-input", "--renderer",   "--render-scale", "--draw-every",
          "--profile"})
        EXPECT_NE(help.output.find(std::string("\n  ") + option), std::string::npos) << option;
    Result version = RunGame("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output.rfind("breeze-rig ", 0), 0u) << version.output;
    Result bad = RunGame("--frobnicate");
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.output.find("--help lists them"), std::string::npos) << bad.output;
}

// cmake --install into a fresh prefix gives a game that starts from anywhere with its own
// Data/, a menu entry that names it and its icon.
TEST(GameBinary, InstallsWithItsDataMenuEntryAndIcon)
{
    namespace fs = std::filesystem;
    const fs::path prefix = fs::path(TempDir()) / "prefix";
    fs::remove_all(prefix);
    const std::string install = "cmake --install " + std::string(BREEZE_BINARY_DIR) + " --prefix " +
                                prefix.string() + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(install.c_str()), 0);
    EXPECT_TRUE(fs::exists(prefix / "bin/breeze-rig"));
    EXPECT_TRUE(fs::exists(prefix / "share/breeze-rig/Data/Levels/LevelList.txt"));
    EXPECT_TRUE(fs::exists(prefix / "share/icons/hicolor/256x256/apps/breeze-rig.png"));
    const std::string desktop =
        ReadFile((prefix / "share/applications/breeze-rig.desktop").string());
    for (const char* line : {"[Desktop Entry]\n", "\nType=Application\n", "\nName=BREEZE RIG\n",
                             "\nExec=breeze-rig\n", "\nIcon=breeze-rig\n", "\nCategories=Game;"})
        EXPECT_NE(desktop.find(line), std::string::npos) << line;
    if (std::system("command -v desktop-file-validate >/dev/null 2>&1") == 0) {
        const std::string validate =
            "desktop-file-validate " + (prefix / "share/applications/breeze-rig.desktop").string();
        EXPECT_EQ(std::system(validate.c_str()), 0);
    }

    // Started from a folder without Data/, the installed game finds its own: the title
    // shows more than its grey clear. (Next to the program comes first; there is none.)
    const std::string png = TempDir() + "installed.png";
    std::remove(png.c_str());
    const std::string run = "cd / && " + (prefix / "bin/breeze-rig").string() +
                            " --headless --frames 10 --no-pacing --screenshot 5:" + png +
                            " >/dev/null 2>&1";
    ASSERT_EQ(std::system(run.c_str()), 0);
    int w = 0, h = 0;
    size_t notGrey = 0;
    ASSERT_TRUE(CountNotGrey(png, notGrey, w, h));
    EXPECT_GT(notGrey, static_cast<size_t>(w * h / 4));
}

// --audio writes what a player would hear, one game frame of sound per frame: the title's
// click and the music of the first stage. Two runs of one script write the same bytes.
TEST(GameBinary, AudioCaptureIsHeardAndRepeatable)
{
    const std::string data = fw::test::GameDataRoot() + "/Data";
    const std::string script = WriteFile("audio.txt", "0 none\n10 Space\n12 none\n");
    const std::string dir = TempDir();
    const std::string run = "--headless --no-pacing --renderer null --frames 120 --data " + data +
                            " --input " + script + " --audio " + dir;
    ASSERT_EQ(RunGame(run + "one.wav").status, 0);
    ASSERT_EQ(RunGame(run + "two.wav").status, 0);
    const std::string one = ReadFile(dir + "one.wav"), two = ReadFile(dir + "two.wav");
    EXPECT_EQ(one, two);
    // 120 frames of 16 ms at 44.1 kHz, stereo, 16-bit, after the 44-byte header.
    ASSERT_EQ(one.size(), 44u + 84672u * 4);
    EXPECT_EQ(one.compare(0, 4, "RIFF"), 0);
    EXPECT_EQ(one.compare(8, 8, "WAVEfmt "), 0);
    int peak = 0;
    for (size_t i = 44; i + 1 < one.size(); i += 2) {
        const int16_t v = static_cast<int16_t>(static_cast<uint8_t>(one[i]) |
                                               static_cast<uint8_t>(one[i + 1]) << 8);
        peak = std::max(peak, std::abs(static_cast<int>(v)));
    }
    EXPECT_GT(peak, 300);
    EXPECT_NE(RunGame("--headless --frames 1 --audio /no/such/folder/a.wav").status, 0);
}
