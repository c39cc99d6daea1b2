/*
 * Builds lists of placed models and draws such a list offscreen into a PNG. The Add functions turn
 * level data or a position into PreviewItems, each a model path with a world matrix and drawing
 * flags, and Render splits the list by flag into an opaque and an additive pass. The window, the
 * model cache, the device and the shaders are shared across the process, so Init has to succeed
 * before Render is called. In matrix products the leftmost factor acts on the model first.
 */
#include "tools/preview/PreviewScene.h"

#include <stb_image_write.h>

#include <map>
#include <memory>

#include "assets/FwModel.h"
#include "game/player/RayCast.h"
#include "game/scenes/C_SceneLight.h"
#include "game/stage/C_LevelReader.h"
#include "graphics/FwDirect3D.h"
#include "graphics/FwShaderManager.h"
#include "platform/FwWindow.h"

namespace tools {

using fw::float3;
using fw::float4x4;

namespace {

// Degrees to radians: 90 * kDeg is about 1.5708.
constexpr float kDeg = 0.017453292f;

// Static because the device is set up on this window and goes on using it after Init returns.
fw::FwWindow& Window()
{
    static fw::FwWindow window;
    return window;
}

// Loads a model on first request and hands out the same one afterwards. The map keeps ownership,
// so callers must not delete the pointer. The key is the exact path text, so two spellings of a
// path give two entries.
fw::FwModel* Model(const std::string& path)
{
    static std::map<std::string, std::unique_ptr<fw::FwModel>> models;
    auto& slot = models[path];
    if (!slot) {
        slot = std::make_unique<fw::FwModel>();
        slot->Load(path);
    }
    return slot.get();
}

void AddFan(const fw::C_FanRecord& fan, std::vector<PreviewItem>& items)
{
    // The fan is tilted, then turned, then moved. All its parts use this matrix, so the wind
    // follows the way the fan faces.
    float4x4 w = float4x4::RotationX(fan.pitch * kDeg) * float4x4::RotationY(fan.yaw * kDeg) *
                 float4x4::Translation(fan.position);
    items.push_back({"Data/Model/Fan/Fan/Fan.gltf", w});
    items.push_back({"Data/Model/Fan/FanFrame/FanFrame.gltf", w});
    // One wind piece for each unit of length, spaced along the fan's local z, each wider and
    // fainter than the last: piece 2 sits at 13.6 with scale 1.1 and alpha 0.7. A length of 0 adds
    // no wind.
    for (int i = 0; i < fan.length; ++i) {
        float s = static_cast<float>(1 + 0.05 * i);
        items.push_back({"Data/Model/Fan/Tornado/Tornado.gltf",
                         float4x4::Scale(s, s, 1) * float4x4::Translation(0, 0, 6.8f * i) * w,
                         0.8f - 0.05f * i, true, true});
    }
}

void AddGoal(float3 goal, std::vector<PreviewItem>& items)
{
    items.push_back({"Data/Model/Goal/Goal.gltf", float4x4::Translation(goal)});
    items.push_back(
        {"Data/Model/Fan/Fan/fan.gltf",
         float4x4::RotationX(90 * kDeg) * float4x4::Translation(goal.x, goal.y - 1, goal.z)});
    items.push_back(
        {"Data/Model/Goal/GoalTape/goalTape.gltf", float4x4::Translation(goal), 0.7f, true});
    // Turns the column's local z axis to the vertical, so the pieces below stack up from the goal.
    // The last of the 20 sits 19 * 6.8 = 129.2 units along at scale 2.9.
    float4x4 column = float4x4::RotationX(-90 * kDeg) * float4x4::Translation(goal);
    for (int i = 0; i < 20; ++i) {
        float s = 1 + 0.1f * i;
        items.push_back({"Data/Model/Goal/Tornado/GoalTornado.gltf",
                         float4x4::Scale(s, s, 1) * float4x4::Translation(0, 0, 6.8f * i) * column,
                         1, true, true});
    }
}

void AddWindSwitch(float3 p, int wind, std::vector<PreviewItem>& items)
{
    // Indexed by wind number: 1 gives -90 degrees and 4 gives 180. Entry 0 serves a number outside
    // 1 to 4.
    static const float kYaw[] = {90, -90, 0, 90, 180};
    float yaw = kYaw[wind >= 1 && wind <= 4 ? wind : 0];
    items.push_back({"Data/Model/Switch/Switch/SwitchOn.gltf", float4x4::Translation(p)});
    items.push_back({"Data/Model/Switch/SwitchBase/SwitchBase.gltf", float4x4::Translation(p)});
    items.push_back({"Data/Model/Switch/Pointer/Pointer.gltf",
                     float4x4::RotationY(yaw * kDeg) * float4x4::Translation(p), 1, true, true});
    items.push_back({"Data/Model/Switch/Pointer/PointerProjectLight.gltf", float4x4::Translation(p),
                     1, true, true});
}

}  // namespace

void AddLevelItems(int level, std::vector<PreviewItem>& items)
{
    fw::C_LevelData data = fw::ReadLevel(level);
    items.push_back({fw::LevelMapPath(level), {}});
    for (size_t i = 0; i < data.switches.size(); ++i) {
        const auto& s = data.switches[i];
        items.push_back({s.on ? "Data/Model/Switch/Switch/SwitchOn.gltf"
                              : "Data/Model/Switch/Switch/Switch.gltf",
                         float4x4::Translation(s.position)});
        items.push_back(
            {"Data/Model/Switch/SwitchBase/SwitchBase.gltf", float4x4::Translation(s.position)});
    }
    for (const auto& w : data.windSwitches) AddWindSwitch(w.position, data.windNo, items);
    AddGoal(data.goal, items);
    for (size_t i = 0; i < data.fans.size(); ++i) {
        // A fan whose switch starts off shows no wind yet.
        fw::C_FanRecord fan = data.fans[i];
        // Switches and fans are paired by index: switch 2 governs fan 2. A fan beyond the end of
        // the switch list keeps its wind. The length is cleared on a copy, so the level data stays
        // as read.
        if (i < data.switches.size() && !data.switches[i].on) fan.length = 0;
        AddFan(fan, items);
    }
    // The feet are taken one unit below the start point, and the kite is closed.
    AddPlayerItems({data.playerStart.x, data.playerStart.y - 1, data.playerStart.z}, false, items);
}

// The parts hang on each other: the pole follows the bolt and the stretched part follows the pole.
// Open, the bolt rises by 0.7 and the stretched part sits 0.7 + 2.1 = 2.8 above the feet; closed,
// it sits at 2.1, since the pole's scale leaves y alone.
void AddPlayerItems(float3 feet, bool kiteOpen, std::vector<PreviewItem>& items)
{
    float4x4 world = float4x4::Translation(feet);
    float lift = kiteOpen ? 0.7f : 0, open = kiteOpen ? 1 : 0.1f, stretch = kiteOpen ? 1 : 0.1f;
    float4x4 bolt = float4x4::Translation(0, lift, 0) * world;
    float4x4 pole = float4x4::Scale(open, 1, open) * bolt;
    items.push_back({"Data/Model/Player/PlayerBall/PlayerBall.gltf", world});
    items.push_back({"Data/Model/Player/PlayerRoller/Roller.gltf",
                     float4x4::RotationX(30 * kDeg) * float4x4::Translation(0, 0.5f, 0) * world});
    items.push_back({"Data/Model/Player/PlayerBolt/PlayerBolt.gltf", bolt});
    // Only the bolt's position is used, so the -60 degree turn is the part's whole orientation.
    items.push_back({"Data/Model/Player/PlayerWeathercock/Weathercock.gltf",
                     float4x4::RotationY(-60 * kDeg) * float4x4::Translation(bolt.Translation())});
    items.push_back({"Data/Model/Player/PlayerKite/Pole/PlayerKitePole.gltf", pole});
    items.push_back({"Data/Model/Player/PlayerKite/Stretch/PlayerKiteStretched.gltf",
                     float4x4::Scale(1, stretch, 1) * float4x4::Translation(0, 2.1f, 0) * pole});
}

// Yaw and pitch are in degrees. The length stays at the record's default.
void AddFanItems(fw::float3 position, float yaw, float pitch, std::vector<PreviewItem>& items)
{
    fw::C_FanRecord fan;
    fan.position = position;
    fan.yaw = yaw;
    fan.pitch = pitch;
    AddFan(fan, items);
}

void AddSkyItem(std::vector<PreviewItem>& items)
{
    items.push_back({"Data/Model/Skydome/Sky.gltf", float4x4::Scale(50, 50, 50), 1, true});
}

// The steps depend on each other: headless mode is chosen before the window is created, and the
// device needs the window. On false, error holds the reason.
bool PreviewScene::Init(std::string& error)
{
    fw::FwWindow::SetHeadless(true);
    if (!Window().Create(1280, 720, "BREEZE RIG preview", "Window")) {
        error = "cannot open an offscreen window";
        return false;
    }
    if (!fw::GetDirect3D()->Init(Window(), 1280, 720, false, error)) return false;
    fw::GetShaderManager()->Init();
    return true;
}

bool PreviewScene::Render(const std::vector<PreviewItem>& items, const PreviewCamera& camera,
                          const std::string& outPng, std::string& error,
                          const std::function<void()>& drawMore)
{
    fw::FwDirect3D* d3d = fw::GetDirect3D();
    fw::FwShaderManager* shaders = fw::GetShaderManager();
    const float grey[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    d3d->ClearRenderTarget(grey);
    d3d->ClearDepthStencil(1.0f, 0);
    fw::C_SceneLight light;
    float4x4 view = float4x4::LookAtLH(camera.eye, camera.target, {0, 1, 0});
    shaders->SetView(view);
    // The aspect ratio must match the 1280 x 720 set in Init, or the picture is stretched.
    shaders->SetProjection(float4x4::PerspectiveFovLH(60 * kDeg, 1280.0f / 720.0f, 0.01f, 1500.0f));
    shaders->SetCameraPosition(camera.eye);
    shaders->WriteCamera();
    fw::FwModelShader& ms = shaders->m_modelShader;
    auto add = d3d->CreateBlendState(fw::BlendMode::Add);
    auto alpha = d3d->CreateBlendState(fw::BlendMode::Alpha);
    auto noWrite = d3d->CreateDepthStencilState(true, false);
    auto write = d3d->CreateDepthStencilState(true, true);
    const float zero[4] = {0, 0, 0, 0};
    for (int pass = 0; pass < 2; ++pass) {
        bool glowing = pass == 1;
        // Runs before the additive states are set, so these objects don't inherit them, and the
        // glowing items that follow are tested against the depth already drawn.
        if (glowing && drawMore) drawMore();
        if (glowing) {
            d3d->m_context->SetBlendState(add, zero, 0xFFFFFFFFu);
            d3d->m_context->SetDepthStencilState(noWrite, 0);
        }
        for (const auto& item : items) {
            // Each item is drawn in exactly one pass. Within a pass the list order holds; glowing
            // items need no sorting, since adding light gives the same sum in any order.
            if (item.additive != glowing) continue;
            // Bound again for each item, because drawMore may have left another shader in place.
            ms.SetToDevice();
            ms.SetLightEnable(item.unlit ? 0 : 1);
            ms.m_worldMatrix = item.world;
            ms.DrawModel(Model(item.model), item.alpha);
        }
    }
    // The shader and device outlive this call, so lighting, blending and depth writes are put back
    // for whatever draws next.
    ms.SetLightEnable(1);
    d3d->m_context->SetBlendState(alpha, zero, 0xFFFFFFFFu);
    d3d->m_context->SetDepthStencilState(write, 0);
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!d3d->ReadBackBuffer(rgba, w, h)) {
        error = "cannot read the picture back";
        return false;
    }
    // The last argument is the row size in bytes: four per pixel, with no padding. stb returns 0
    // on failure.
    if (!stbi_write_png(outPng.c_str(), w, h, 4, rgba.data(), w * 4)) {
        error = "cannot write " + outPng;
        return false;
    }
    return true;
}

}  // namespace tools
