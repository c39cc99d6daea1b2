// Every stage can be finished: the "route" lines of each level source are
// played by a rig that moves by the game's rules (gravity, jump, kite, fans,
// stage wind, switches, the map probes) against the built Data/, and must reach
// the goal without falling out.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "assets/FwModel.h"
#include "game/player/C_RayCaster.h"
#include "game/player/RayCast.h"
#include "game/stage/C_LevelReader.h"
#include "platform/FwPath.h"

namespace {

namespace fs = std::filesystem;
using fw::float3;
using fw::float4x4;

constexpr float kDeg = 0.017453292f;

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

struct Button {
    float3 position;
    float offset = 0;  // below the rest height
    bool armed = true, on = false;
};

// The rig and its stage, stepped one frame at a time in the game scene's order.
class Stage {
public:
    Stage(int number, const std::string& root) : m_root(root)
    {
        m_level = fw::ReadLevel(number, root);
        m_map = Model(fw::LevelMapPath(number));
        m_hitBox = Model("Data/Model/Player/PlayerHitBox/PlayerHitBox.gltf");
        m_fanBox = Model("Data/Model/Fan/FanFrame/FanFrameHitbox.gltf");
        m_button = Model("Data/Model/Switch/Switch/Switch.gltf");
        m_base = Model("Data/Model/Switch/SwitchBase/SwitchBase.gltf");
        for (const auto& s : m_level.switches) m_switches.push_back({s.position, 0, true, s.on});
        for (const auto& s : m_level.windSwitches) m_windSwitches.push_back({s.position});
        m_position = {0, 20, 0};  // where a new game drops the rig
        if (number > 1) m_position = m_level.playerStart;
        m_wind = m_level.windNo;
    }

    bool InGoal() const
    {
        float3 d = m_position + float3{0, 3, 0} - m_level.goal;
        if (d.y < 0) return fw::Length(d) < 3;
        return d.x * d.x + d.z * d.z < 9;
    }
    bool FellOut() const { return m_position.y <= m_level.deathLine; }
    float3 Position() const { return m_position; }
    bool Grounded() const { return m_grounded; }
    bool KiteOpen() const { return m_kiteOpen; }

    // One frame with W held towards `aim` (or no key when steering is false).
    void Frame(bool steering, float3 aim, bool space)
    {
        UpdateButtons();
        std::vector<float3> pushes = FanPushes();
        for (const auto& v : pushes) FanPush(v);
        ApplyWind(WindForce(), !pushes.empty() && m_firstFanBlowing);
        Collide(*m_map, float4x4::Identity(), true);
        for (size_t i = 0; i < m_level.fans.size(); ++i) {
            float4x4 w = FanWorld(m_level.fans[i]);
            if (fw::Length(m_position - w.Translation()) <= 5.0f) Collide(*m_fanBox, w, true);
        }
        for (auto* list : {&m_switches, &m_windSwitches})
            for (const auto& b : *list) {
                if (fw::Length(m_position - ButtonWorld(b).Translation()) > 5.0f) continue;
                Collide(*m_button, ButtonWorld(b), false);
                Collide(*m_base, float4x4::Translation(b.position), false);
            }
        float yaw = 0;
        if (steering) {
            float3 to = Horizontal(aim - m_position);
            yaw = std::atan2(to.x, to.z) / kDeg;
        }
        Update(yaw, steering, space);
    }

private:
    fw::FwModel* Model(const std::string& path)
    {
        m_models.push_back(std::make_unique<fw::FwModel>());
        EXPECT_TRUE(m_models.back()->Load(fw::FwResolvePath(m_root + path))) << path;
        return m_models.back().get();
    }

    static float4x4 FanWorld(const fw::C_FanRecord& f)
    {
        return float4x4::RotationX(f.pitch * kDeg) * float4x4::RotationY(f.yaw * kDeg) *
               float4x4::Translation(f.position);
    }

    static float4x4 ButtonWorld(const Button& b)
    {
        return float4x4::Translation(b.position + float3{0, b.offset, 0});
    }

    // Sinks under the rig, toggles once at the bottom, rises when left.
    bool PressButton(Button& b)
    {
        float d = -1;
        bool hit = fw::RayDistanceToModel(*m_button, ButtonWorld(b), m_position + float3{0, 1, 0},
                                          {0, -1, 0}, d);
        bool toggled = false;
        if (hit && d <= 1.4f) {
            b.offset -= 0.1f;
            if (b.offset < -0.7f) {
                toggled = b.armed;
                b.armed = false;
                b.offset = -0.7f;
            }
        } else {
            b.offset += 0.1f;
            if (b.offset > 0) {
                b.armed = true;
                b.offset = 0;
            }
        }
        return toggled;
    }

    void UpdateButtons()
    {
        for (auto& s : m_switches)
            if (PressButton(s)) s.on = !s.on;
        for (auto& w : m_windSwitches)
            if (PressButton(w)) m_wind = m_wind + 1 == 5 ? 1 : m_wind + 1;
    }

    float3 WindForce() const
    {
        const float3 table[] = {{0.15f, 0, 0}, {0, 0, -0.15f}, {-0.15f, 0, 0}, {0, 0, 0.15f}};
        return m_wind >= 1 && m_wind <= 4 ? table[m_wind - 1] : float3{};
    }

    // Each fan's push this frame, in fan order.
    std::vector<float3> FanPushes()
    {
        std::vector<float3> pushes;
        m_firstFanBlowing = false;
        float4x4 rig = float4x4::RotationY(m_yaw * kDeg) * float4x4::Translation(m_worldPosition);
        for (size_t i = 0; i < m_level.fans.size(); ++i) {
            const auto& f = m_level.fans[i];
            float3 push{};
            bool on = i >= m_switches.size() || m_switches[i].on;
            float4x4 w = FanWorld(f);
            float3 dir = {w[2][0], w[2][1], w[2][2]};
            float3 d = m_position + float3{0, 3, 0} - f.position;
            float a = fw::Dot(d, dir);
            bool candidate = a < 0 ? fw::Length(d) < 3 : fw::Dot(d, d) - a * a < 9;
            float t = 0;
            if (on && candidate && fw::RayDistanceToModel(*m_hitBox, rig, f.position, dir, t) &&
                f.length * 6.5 >= t) {
                push = dir * (f.pitch == 90.0f ? 3.35f : 0.35f);
                if (i == 0) m_firstFanBlowing = true;
            }
            pushes.push_back(push);
        }
        return pushes;
    }

    void FanPush(float3 v)
    {
        m_blownByFan = false;
        if (v == float3{}) return;
        if (m_kiteOpen) {
            m_position += v;
            m_verticalSpeed = 0;
            m_blownByFan = true;
        }
    }

    void ApplyWind(float3 w, bool fanBlowing)
    {
        if (w == float3{} || !m_kiteOpen) return;
        if (!fanBlowing && !m_blownByFan) m_position += w;
        m_heading += w;
        m_moved = true;
    }

    void Collide(const fw::FwModel& model, const float4x4& world, bool walls)
    {
        float4x4 rig = float4x4::Translation(m_worldPosition);
        if (walls && m_moved) m_position += m_probe.WallProbe(rig, m_heading, model, world);
        float h = m_probe.GroundProbe(m_position, model, world);
        if (h > -0.1f) {
            m_position.y += h;
            m_verticalSpeed = 0;
            m_grounded = true;
            m_kiteOpen = false;
        }
    }

    void Update(float cameraYaw, bool forward, bool space)
    {
        if (!m_kiteOpen) {
            m_verticalSpeed -= 0.075f;
            if (m_verticalSpeed <= -1.3) m_verticalSpeed = -1.3f;
        } else {
            m_verticalSpeed -= 0.01f;
            if (m_verticalSpeed <= -0.2) m_verticalSpeed = -0.2f;
        }
        if (m_verticalSpeed <= -0.16) m_grounded = false;
        m_worldPosition = m_position;
        m_moved = false;
        if (!space) m_spaceArmed = true;
        if (space && m_spaceArmed) {
            if (m_grounded) {
                m_verticalSpeed = 1.15f;
                m_grounded = false;
            } else {
                m_kiteOpen = !m_kiteOpen;
                if (m_kiteOpen) m_verticalSpeed = 0;
            }
            m_spaceArmed = false;
        }
        if (forward) {
            m_heading += float3{std::sin(cameraYaw * kDeg), 0, std::cos(cameraYaw * kDeg)};
            m_moved = true;
            m_heading = fw::Normalize(m_heading);
            m_position += m_heading * 0.3f;
            m_yaw = cameraYaw;
        }
        m_position.y += m_verticalSpeed;
    }

    std::string m_root;
    fw::C_LevelData m_level;
    std::vector<std::unique_ptr<fw::FwModel>> m_models;
    fw::FwModel *m_map, *m_hitBox, *m_fanBox, *m_button, *m_base;
    std::vector<Button> m_switches, m_windSwitches;
    fw::C_RayCaster m_probe;
    int m_wind = 3;
    float3 m_position, m_worldPosition, m_heading;
    float m_verticalSpeed = 0, m_yaw = 0;
    bool m_grounded = false, m_kiteOpen = false, m_spaceArmed = true, m_moved = false;
    bool m_blownByFan = false, m_firstFanBlowing = false;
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
    for (size_t i = 0; i < sources.size(); ++i) {
        std::vector<Command> route = ReadRoute(sources[i]);
        ASSERT_FALSE(route.empty()) << sources[i] << " has no route";
        Stage stage(static_cast<int>(i + 1), root);
        EXPECT_EQ(Play(stage, route), "") << sources[i];
    }
    fs::remove_all(root);
}

}  // namespace
