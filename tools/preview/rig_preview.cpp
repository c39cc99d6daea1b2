// rig-preview: the real rig, stepped by its own rules on the first stage's floor and
// drawn by itself, to look at the player model with the kite open or closed.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "assets/FwGameSystem.h"
#include "game/player/C_Player.h"
#include "game/player/C_RayCaster.h"
#include "game/stage/C_LevelReader.h"
#include "tools/ToolCommand.h"
#include "tools/preview/PreviewScene.h"

namespace tools {
namespace {

// Lands the rig from its start, then holds it on the floor with the kite open or closed.
void Settle(fw::C_Player& player, const fw::FwModel& map, bool kite)
{
    fw::C_RayCaster caster;
    const fw::float4x4 identity;
    for (int i = 0; i < 60; ++i) {
        player.GroundContact(caster.GroundProbe(player.Position(), map, identity));
        player.Update(0);
    }
    // As at the goal: the kite is opened on the spot and the feet kept where they stand.
    player.GroundContact(caster.GroundProbe(player.Position(), map, identity));
    for (int i = 0; i < 40; ++i) {
        const fw::float3 standing = player.Position();
        player.SetKiteOpen(kite);
        player.Update(0);
        player.SetPosition(standing);
    }
}

int RunRigPreview(const std::vector<std::string>& args)
{
    std::string out;
    bool kite = false;
    float yaw = 30;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--out" && i + 1 < args.size()) {
            out = args[++i];
        } else if (args[i] == "--kite") {
            kite = true;
        } else if (args[i] == "--view" && i + 1 < args.size()) {
            yaw = std::strtof(args[++i].c_str(), nullptr);
        } else {
            std::fprintf(stderr, "rig-preview: bad argument '%s'\n", args[i].c_str());
            return 2;
        }
    }
    if (out.empty()) {
        std::fprintf(stderr, "rig-preview: give --out FILE.png\n");
        return 2;
    }
    PreviewScene scene;
    std::string error;
    if (!scene.Init(error)) {
        std::fprintf(stderr, "rig-preview: %s\n", error.c_str());
        return 1;
    }
    const fw::C_LevelData level = fw::ReadLevel(1);
    fw::FwModel* map = fw::GetGameSystem()->GetModel(fw::LevelMapPath(1));
    fw::C_Player player(level.playerStart);
    Settle(player, *map, kite);

    std::vector<PreviewItem> items;
    AddSkyItem(items);
    items.push_back({fw::LevelMapPath(1), {}});
    const fw::float3 feet = player.Position();
    const float r = yaw * 0.017453292f;
    PreviewCamera camera;
    camera.target = {feet.x, feet.y + 2.2f, feet.z};
    camera.eye = {feet.x + 9 * std::sin(r), feet.y + 4.5f, feet.z - 9 * std::cos(r)};
    if (!scene.Render(items, camera, out, error, [&] { player.Draw(); })) {
        std::fprintf(stderr, "rig-preview: %s\n", error.c_str());
        return 1;
    }
    std::printf("rig-preview: %s, kite %s, feet at %.3f %.3f %.3f\n", out.c_str(),
                kite ? "open" : "closed", feet.x, feet.y, feet.z);
    return 0;
}

ToolCommandRegistration registration("rig-preview",
                                     "rig-preview --out FILE.png [--kite] [--view DEGREES]",
                                     RunRigPreview);

}  // namespace
}  // namespace tools
