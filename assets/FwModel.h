#pragma once
// What the game draws and ray-casts: a flat list of nodes, each with its own
// transform and an optional mesh, the scene's root nodes, and the materials with
// their textures loaded from the model's folder.

#include <memory>
#include <string>
#include <vector>

#include "assets/FwMesh.h"
#include "graphics/FwTexture.h"
#include "math/FwMath.h"

namespace fw {

struct FwGLTFModel;

struct FwModelNode {
    std::string name;
    int32_t index = -1;
    // The node's own transform: the list keeps no parent links.
    float4x4 transform;
    std::shared_ptr<FwMesh> mesh;
};

struct FwMaterial {
    std::string name;
    std::shared_ptr<FwTexture> baseColorTexture;  // the white texture unless an image loaded
    float4 baseColorFactor{1, 1, 1, 1};
    std::shared_ptr<FwTexture> metallicRoughnessTexture;
    float metallic = 0;
    float roughness = 1;
    std::shared_ptr<FwTexture> emissiveTexture;
    float3 emissiveFactor{0, 0, 0};
    std::shared_ptr<FwTexture> normalTexture;  // no white stand-in: unused by the shader
};

class FwModel {
public:
    // False only when the glTF file cannot be read; missing images fall back to white.
    bool Load(const std::string& path);
    // Builds the model from a converted file whose images lie under folderPrefix.
    void CreateFrom(const FwGLTFModel& g, const std::string& folderPrefix);

    std::vector<FwModelNode> m_nodes;
    std::vector<FwModelNode> m_rootNodes;
    std::vector<FwMaterial> m_materials;

private:
    void LoadMaterials(const FwGLTFModel& g, const std::string& prefix);
    void CreateNodes(const FwGLTFModel& g);
};

// The folder of path through its last slash or backslash, plus one more slash:
// "Data/Model/Map/TitleMap.gltf" gives "Data/Model/Map//".
std::string FwModelFolderPrefix(const std::string& path);

}  // namespace fw
