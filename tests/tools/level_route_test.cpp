// Every stage can be finished: the "route" lines of each level source are played by the
// game's own rig, stage and world step (objects, fans, the stage wind, the map and object
// probes), in the game scene's order, on the null renderer against the built Data/, steered
// through the input module as the game's autoplay steers, and must reach the goal without
// falling out.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/C_Camera.h"
#include "assets/FwGameSystem.h"
#include "game/player/C_Player.h"
#include "game/player/RayCast.h"
#include "game/stage/C_Random.h"
#include "game/stage/C_Stage.h"
#include "game/stage/C_StageWorld.h"
#include "graphics/FwDirect3D.h"
#include "graphics/FwShaderManager.h"
#include "platform/FwInput.h"
#include "platform/FwPath.h"
#include "platform/FwWindow.h"

namespace {

namespace fs = std::filesystem;
using fw::float3;

struct Command {
    std::string verb;
    std::vector<float> args;
    int line = 0;
};
// The route lines of one level source, in order.
std::vector<Command> ReadRoute(const std::string& path)
{
    std::vector<Command> route;
    std::ifstream in(path);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string key;
        Command c;
        if (!(words >> key) || key != "route" || !(words >> c.verb)) continue;
        for (float v; words >> v;) c.args.push_back(v);
        c.line = n;
        route.push_back(c);
    }
    return route;
}

std::vector<std::string> LevelSources()
{
    std::vector<std::string> files;
    std::ifstream in(BREEZE_SOURCE_DIR "/content/levels/list.txt");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string file;
        if (words >> file && file[0] != '#')
            files.push_back(BREEZE_SOURCE_DIR "/content/levels/" + file);
    }
    return files;
}

float3 Horizontal(float3 v) { return {v.x, 0, v.z}; }

float Wrap180(float degrees)
{
    while (degrees > 180) degrees -= 360;
    while (degrees < -180) degrees += 360;
    return degrees;
}

// The rig in its stage, one frame at a time as the game scene runs a frame of play.
class Stage {
public:
    explicit Stage(int number) : m_stage(number), m_world(m_random), m_player({0, 20, 0})
    {
        // A new game drops the rig from above; later stages start it at their start.
        if (number > 1) m_player.SetPosition(m_stage.PlayerStart());
    }

    bool InGoal() const { return m_inGoal; }
    bool FellOut() const { return m_player.Position().y <= m_stage.DeathLine(); }
    float3 Position() const { return m_player.Position(); }
    bool Grounded() const { return m_player.Grounded(); }
    bool KiteOpen() const { return m_player.KiteOpen(); }

    // One frame with W held towards `aim` (or no key when steering is false): the camera is
    // turned by mouse motion to face the aim, as the game's autoplay does.
    void Frame(bool steering, float3 aim, bool space)
    {
        fw::FwInputState input;
        input.keys.Set(fw::kKeySpace, space);
        input.keys.Set(fw::kKeyW, steering);
        if (steering) {
            const float3 p = m_player.Position();
            const float wanted = fw::YawOfDirection(aim.x - p.x, aim.z - p.z);
            input.mouseDx = static_cast<int>(
                std::lround(Wrap180(wanted - m_camera.GetYaw()) / fw::C_Camera::kSensitivity));
        }
        fw::GetInput().SetState(input);
        m_camera.MouseLook();
        m_world.MoveRig(m_stage, m_player);
        m_inGoal = m_stage.IsInGoal(m_player.Position());
        m_world.CollideWithObjects(m_stage, m_player);
        m_player.Update(m_camera.GetYaw());
        m_stage.Update();
    }

private:
    fw::C_Stage m_stage;
    fw::C_Random m_random;
    fw::C_StageWorld m_world;
    fw::C_Player m_player;
    fw::C_Camera m_camera;
    bool m_inGoal = false;
};

// Plays a route; returns "" when the goal is reached, else what went wrong.
std::string Play(Stage& stage, const std::vector<Command>& route)
{
    float3 aim{};
    bool steering = false;
    int frames = 0;
    const bool trace = std::getenv("ROUTE_TRACE") != nullptr;
    auto step = [&](bool space) {
        stage.Frame(steering, aim, space);
        ++frames;
        if (trace) {
            float3 p = stage.Position();
            std::printf("%d %.2f %.2f %.2f g%d k%d\n", frames, p.x, p.y, p.z, stage.Grounded(),
                        stage.KiteOpen());
        }
    };
    for (const auto& c : route) {
        std::string where = "line " + std::to_string(c.line) + " (" + c.verb + ")";
        auto arg = [&](size_t i) { return i < c.args.size() ? c.args[i] : 0.0f; };
        auto run = [&](auto done) {
            for (int n = 0; n < 3000 && !done(); ++n) {
                step(false);
                if (stage.InGoal()) return true;
                if (stage.FellOut()) return false;
            }
            return done() || stage.InGoal();
        };
        bool ok = true;
        if (c.verb == "to") {
            aim = {arg(0), 0, arg(1)};
            steering = true;
        } else if (c.verb == "stop") {
            steering = false;
        } else if (c.verb == "space") {
            step(true);
        } else if (c.verb == "frames") {
            int n = static_cast<int>(arg(0)), k = 0;
            ok = run([&] { return k++ >= n; });
        } else if (c.verb == "near") {
            ok = run([&] { return fw::Length(Horizontal(aim - stage.Position())) < arg(0); });
        } else if (c.verb == "landed") {
            ok = run([&] { return stage.Grounded(); });
        } else if (c.verb == "above") {
            ok = run([&] { return stage.Position().y >= arg(0); });
        } else {
            return where + ": unknown route step";
        }
        if (stage.InGoal()) return "";
        if (!ok || stage.FellOut()) {
            float3 p = stage.Position();
            std::ostringstream s;
            s << where << ": stuck or fell at (" << p.x << ", " << p.y << ", " << p.z << ") after "
              << frames << " frames";
            return s.str();
        }
    }
    return "the route ends outside the goal";
}

TEST(LevelRoutes, EveryStageCanBeFinishedByItsRoute)
{
    std::string root = BREEZE_BINARY_DIR "/route-test/" + std::to_string(::getpid()) + "/";
    fs::remove_all(root);
    std::string command = BREEZE_BINARY_DIR "/breeze-tool build-data --content " BREEZE_SOURCE_DIR
                                            "/content --out " +
                          root + "Data";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::vector<std::string> sources = LevelSources();
    ASSERT_GE(sources.size(), 5u);
    // The game's own objects on a renderer that needs no window and draws nothing.
    fw::FwWindow unopened;
    std::string error;
    ASSERT_TRUE(fw::GetDirect3D()->Init(unopened, 1280, 720, false, error, fw::FwGpuBackend::Null))
        << error;
    fw::GetShaderManager()->Init();
    fw::FwDataFolder() = root + "Data";
    fw::GetGameSystem()->ClearCaches();
    for (size_t i = 0; i < sources.size(); ++i) {
        std::vector<Command> route = ReadRoute(sources[i]);
        ASSERT_FALSE(route.empty()) << sources[i] << " has no route";
        Stage stage(static_cast<int>(i + 1));
        EXPECT_EQ(Play(stage, route), "") << sources[i];
    }
    fw::GetInput().Reset();
    fw::GetGameSystem()->ClearCaches();
    fw::FwDataFolder().clear();
    fw::GetShaderManager()->Release();
    fw::GetDirect3D()->Release();
    fs::remove_all(root);
}

}  // namespace
