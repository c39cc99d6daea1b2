// preview: renders models headless with the game's shader and light, so an
// author can look at content without playing.
#include <cstdio>
#include <cstdlib>

#include "tools/ToolCommand.h"
#include "tools/preview/PreviewScene.h"

namespace tools {
namespace {

// Reads the three values after the option at i and leaves i on the last of them, so the caller's
// ++i moves to the next argument. With fewer than three left it returns false and changes nothing.
// Text that is not a number reads as 0.
bool ReadFloat3(const std::vector<std::string>& args, size_t& i, fw::float3& v)
{
    if (i + 3 >= args.size()) return false;
    v = {std::strtof(args[i + 1].c_str(), nullptr), std::strtof(args[i + 2].c_str(), nullptr),
         std::strtof(args[i + 3].c_str(), nullptr)};
    i += 3;
    return true;
}

int RunPreview(const std::vector<std::string>& args)
{
    std::vector<PreviewItem> items;
    PreviewCamera camera;
    std::string out;
    int level = 0;
    bool sky = false, kite = false, player = false, unlit = false, additive = false;
    fw::float3 playerAt;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        bool ok = true;
        if (a == "--eye")
            ok = ReadFloat3(args, i, camera.eye);
        else if (a == "--target")
            ok = ReadFloat3(args, i, camera.target);
        else if (a == "--out" && i + 1 < args.size())
            out = args[++i];
        else if (a == "--level" && i + 1 < args.size())
            level = std::atoi(args[++i].c_str());
        else if (a == "--sky")
            sky = true;
        else if (a == "--player")
            ok = player = ReadFloat3(args, i, playerAt);
        else if (a == "--fan" && i + 5 < args.size()) {
            // Five values follow --fan: the position moves i on by three, yaw and pitch are read
            // from the next two, and i then steps over them.
            fw::float3 at;
            ok = ReadFloat3(args, i, at);
            AddFanItems(at, std::strtof(args[i + 1].c_str(), nullptr),
                        std::strtof(args[i + 2].c_str(), nullptr), items);
            i += 2;
        } else if (a == "--kite")
            kite = true;
        else if (a == "--unlit")
            unlit = true;
        else if (a == "--additive")
            additive = unlit = true;
        else if (!a.empty() && a[0] != '-')
            items.push_back({a, {}});
        else
            ok = false;
        // An option without enough values after it fails its own branch and falls through to the
        // last one, so it is reported here like an unknown option.
        if (!ok) {
            std::fprintf(stderr, "preview: bad argument '%s'\n", a.c_str());
            return 2;
        }
    }
    // Applied once parsing is done, so --unlit also counts when it comes after the model it is
    // meant for.
    for (auto& item : items) {
        if (item.unlit || item.additive) continue;  // placed parts keep their own drawing
        item.unlit = unlit;
        item.additive = additive;
    }
    // A --level that is not a number reads as 0 and counts as not given.
    if (out.empty() || (items.empty() && level == 0 && !player && !sky)) {
        std::fprintf(stderr, "preview: give a model (or --level N) and --out FILE.png\n");
        return 2;
    }
    // The sky, level and player are added only now, after the loop above, so --unlit and
    // --additive do not touch them.
    if (sky) AddSkyItem(items);
    if (level > 0) AddLevelItems(level, items);
    if (player) AddPlayerItems(playerAt, kite, items);
    PreviewScene scene;
    std::string error;
    // Render is skipped when Init fails, and error carries the message of whichever step failed.
    if (!scene.Init(error) || !scene.Render(items, camera, out, error)) {
        std::fprintf(stderr, "preview: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

ToolCommandRegistration registration(
    "preview",
    "preview MODEL... --eye X Y Z --target X Y Z --out FILE.png [--level N] [--sky] "
    "[--player X Y Z [--kite]] [--fan X Y Z YAW PITCH] [--unlit | --additive]",
    RunPreview);

}  // namespace
}  // namespace tools
