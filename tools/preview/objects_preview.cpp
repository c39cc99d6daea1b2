// objects-preview: the placed objects as they draw themselves, run by their own
// updates on the first stage's floor, to look at a fan's column, switches, a wind
// switch and the wind streaks without playing.
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "assets/FwGameSystem.h"
#include "game/stage/C_Fan.h"
#include "game/stage/C_Random.h"
#include "game/stage/C_Switch.h"
#include "game/stage/C_WindManager.h"
#include "game/stage/C_WindSwitch.h"
#include "tools/ToolCommand.h"
#include "tools/preview/PreviewScene.h"

namespace tools {
namespace {

using fw::float3;

struct Shot {
    PreviewCamera camera;
    std::function<void()> draw;
};

// A fan over the floor blowing along +x, its whole column built up.
Shot FanShot()
{
    auto fan = std::make_shared<fw::C_Fan>(float3{-10, 14, 0}, 12, 90.0f, 0.0f);
    // The rig is far away, out of the wind.
    fw::FwModel* rig =
        fw::GetGameSystem()->GetModel("Data/Model/Player/PlayerHitBox/PlayerHitBox.gltf");
    for (int i = 0; i < 30; ++i)
        fan->Update(rig, fw::float4x4::Translation(100, 0, 100), {100, 0, 100});
    return {{{26, 22, -40}, {26, 12, 0}}, [fan] { fan->Draw(); }};
}

// Two switches: the left one up, the right one pressed down (and on) by a rig on it.
Shot SwitchShot()
{
    auto up = std::make_shared<fw::C_Switch>(float3{-1.8f, 0, 0}, false);
    auto pressed = std::make_shared<fw::C_Switch>(float3{1.8f, 0, 0}, false);
    for (int i = 0; i < 12; ++i) {
        up->Update({-1.8f, 100, 0});
        pressed->Update({1.8f, 0.6f - 0.1f * static_cast<float>(i), 0});
    }
    return {{{0, 3.5f, -6.5f}, {0, 0.3f, 0}}, [up, pressed] {
                up->Draw();
                pressed->Draw();
            }};
}

Shot WindSwitchShot()
{
    auto random = std::make_shared<fw::C_Random>();
    auto wind = std::make_shared<fw::C_WindManager>(*random);
    wind->SetDirection(1);
    auto button = std::make_shared<fw::C_WindSwitch>(float3{0, 0, 0});
    // Part way through a ripple, the arrow turned to the wind.
    for (int i = 0; i < 50; ++i) button->Update({10, 0, 10}, *wind);
    return {{{4, 6, -8}, {0, 2.5f, 0}}, [random, wind, button] { button->Draw(); }};
}

// The streaks of a game's first half minute around a rig standing at the start.
Shot StreaksShot()
{
    auto random = std::make_shared<fw::C_Random>();
    auto wind = std::make_shared<fw::C_WindManager>(*random);
    wind->SetDirection(1);
    for (int frame = 0; frame < 1180; ++frame) {
        wind->UpdateStreaks();
        wind->Spawn({0, 6, 0});
    }
    return {{{-6, 26, -22}, {2, 2, 4}}, [random, wind] { wind->DrawStreaks(); }};
}

int RunObjectsPreview(const std::vector<std::string>& args)
{
    if (args.size() != 3 || args[1] != "--out") {
        std::fprintf(stderr, "objects-preview: give fan|switch|windswitch|streaks --out FILE\n");
        return 2;
    }
    PreviewScene scene;
    std::string error;
    if (!scene.Init(error)) {
        std::fprintf(stderr, "objects-preview: %s\n", error.c_str());
        return 1;
    }
    Shot shot;
    if (args[0] == "fan")
        shot = FanShot();
    else if (args[0] == "switch")
        shot = SwitchShot();
    else if (args[0] == "windswitch")
        shot = WindSwitchShot();
    else if (args[0] == "streaks")
        shot = StreaksShot();
    else {
        std::fprintf(stderr, "objects-preview: no object '%s'\n", args[0].c_str());
        return 2;
    }
    std::vector<PreviewItem> items;
    AddSkyItem(items);
    items.push_back({"Data/Model/Map/Level1.gltf", {}});
    if (!scene.Render(items, shot.camera, args[2], error, shot.draw)) {
        std::fprintf(stderr, "objects-preview: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

ToolCommandRegistration registration("objects-preview",
                                     "objects-preview fan|switch|windswitch|streaks --out FILE",
                                     RunObjectsPreview);

}  // namespace
}  // namespace tools
