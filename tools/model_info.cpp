// model-info PATH [--ray OX OY OZ DX DY DZ]: a model as the game reads it, for
// the people who make models: nodes, materials, the images each material asks
// for, and optionally where a ray meets the model placed at the origin.

#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "assets/FwGLTFModel.h"
#include "assets/FwModel.h"
#include "game/player/RayCast.h"
#include "graphics/FwImage.h"
#include "platform/FwPath.h"
#include "tools/ToolCommand.h"
#include "tools/ToolJson.h"

namespace tools {

namespace {

// Reads count floats in a row from values, so the caller must point at an array at least that
// long.
json Numbers(const float* values, int count)
{
    json list = json::array();
    for (int i = 0; i < count; ++i) list.push_back(Number(values[i]));
    return list;
}

// Describes one node by its counts rather than its geometry. The transform is the node's local
// matrix, written as 16 numbers in memory order, so a parent's transform is not included.
json Node(const fw::FwGLTFNode& node)
{
    json subsets = json::array();
    for (const auto& s : node.subsets)
        subsets.push_back(
            {{"material", s.materialIndex}, {"first", s.faceStart}, {"count", s.faceCount}});
    return {{"name", node.name},
            {"index", node.index},
            {"transform", Numbers(&node.localTransform.m[0][0], 16)},
            {"vertices", node.vertices.size()},
            {"faces", node.faces.size()},
            {"subsets", subsets}};
}

// Loaded means what the game's texture loader needs from the file: found and decoded.
json TextureSlot(const std::string& path)
{
    std::vector<uint8_t> bytes;
    fw::FwImage image;
    // A file that can't be read skips the decode. The path is reported either way, so a model
    // maker sees where the image was looked for.
    bool loaded = fw::FwReadImageFile(path, bytes) && fw::FwDecodeImage(bytes, image);
    return {{"path", path}, {"loaded", loaded}};
}

// The prefix is joined to each texture name as it stands, with no separator added, so it must
// already end in one if it names a folder.
json Material(const fw::FwGLTFMaterial& m, const std::string& prefix)
{
    return {{"name", m.name},
            {"baseColorFactor", Numbers(m.baseColorFactor, 4)},
            {"metallic", Number(m.metallicFactor)},
            {"roughness", Number(m.roughnessFactor)},
            {"emissiveFactor", Numbers(m.emissiveFactor, 3)},
            {"baseColorTexture", TextureSlot(prefix + m.baseColorTexture)},
            {"metallicRoughnessTexture", TextureSlot(prefix + m.metallicRoughnessTexture)},
            {"emissiveTexture", TextureSlot(prefix + m.emissiveTexture)},
            {"normalTexture", TextureSlot(prefix + m.normalTexture)}};
}

// Builds a game model from the loaded glTF and tests the ray against it with an identity world
// matrix. A miss keeps the same keys as a hit but sets distance and normal to null, so readers of
// the JSON can rely on them being there.
json Ray(const fw::FwGLTFModel& g, const std::string& prefix, fw::float3 origin, fw::float3 dir)
{
    fw::FwModel model;
    model.CreateFrom(g, prefix);
    float distance = 0;
    fw::float3 n;
    if (!fw::RayHitOnModel(model, fw::float4x4::Identity(), origin, dir, distance, n))
        return {{"hit", false}, {"distance", nullptr}, {"normal", nullptr}};
    return {{"hit", true}, {"distance", Number(distance)}, {"normal", Numbers(&n.x, 3)}};
}

// The whole text must be a number: "1.5m" stops at the m and is refused.
bool ParseFloat(const std::string& text, float& value)
{
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && ptr == text.data() + text.size();
}

// Valid calls have one argument, the path, or eight: the path, --ray and six numbers, which fill
// ray as origin then direction. Without --ray the array is left alone.
bool ParseArgs(const std::vector<std::string>& args, bool& wantRay, float ray[6])
{
    wantRay = args.size() == 8;
    if (args.size() != 1 && !(wantRay && args[1] == "--ray")) return false;
    for (int i = 0; wantRay && i < 6; ++i)
        if (!ParseFloat(args[2 + i], ray[i])) return false;
    return true;
}

// The loader talks on standard output; here that belongs to the JSON.
std::shared_ptr<fw::FwGLTFModel> LoadQuietly(const std::string& path)
{
    // Text already buffered must leave before descriptor 1 is pointed at standard error, or it
    // would come out there.
    std::fflush(stdout);
    int saved = dup(STDOUT_FILENO);
    dup2(STDERR_FILENO, STDOUT_FILENO);
    auto g = fw::FwLoadGLTFModel(path);
    // The loader's buffered text has to go out while descriptor 1 still leads to standard error;
    // flushed later, it would land in front of the JSON.
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    return g;
}

// Returns 2 both for bad arguments and for a model that does not load; nothing is printed on
// standard output in either case.
int ModelInfo(const std::vector<std::string>& args)
{
    bool wantRay = false;
    float ray[6] = {};
    if (!ParseArgs(args, wantRay, ray)) {
        std::fprintf(stderr, "usage: breeze-tool model-info PATH [--ray OX OY OZ DX DY DZ]\n");
        return 2;
    }
    auto g = LoadQuietly(args[0]);
    if (!g) {
        std::fprintf(stderr, "model-info: %s does not load as glTF\n", args[0].c_str());
        return 2;
    }
    const std::string prefix = fw::FwModelFolderPrefix(args[0]);
    json out = {{"nodes", json::array()}, {"materials", json::array()}};
    for (const auto& node : g->nodes) out["nodes"].push_back(Node(*node));
    for (const auto& m : g->materials) out["materials"].push_back(Material(m, prefix));
    // The "ray" key exists only when --ray was given.
    if (wantRay) out["ray"] = Ray(*g, prefix, {ray[0], ray[1], ray[2]}, {ray[3], ray[4], ray[5]});
    std::printf("%s\n", out.dump(2).c_str());
    return 0;
}

const ToolCommandRegistration kRegistration("model-info",
                                            "model-info PATH [--ray OX OY OZ DX DY DZ]", ModelInfo);

}  // namespace

}  // namespace tools
