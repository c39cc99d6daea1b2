/*
 * Turns a converted glTF file into materials with loaded textures and nodes with GPU meshes. Load
 * reads the file and passes it to CreateFrom, which can also be called directly with a model
 * already in memory. Both empty the lists first, so a failed Load leaves an empty model rather
 * than the previous one. The source model is only read, and nothing here keeps a reference to it.
 */
#include "assets/FwModel.h"

#include "assets/FwGLTFModel.h"
#include "graphics/FwDirect3D.h"
#include "graphics/FwImage.h"
#include "platform/FwPath.h"

namespace fw {

namespace {

// Ignores the load result, so the caller gets a texture object even when the image fails.
std::shared_ptr<FwTexture> LoadTexture(const std::string& path)
{
    auto texture = std::make_shared<FwTexture>();
    texture->Load(path, false, false, false);
    return texture;
}

// An image that does not load gives the shared white texture, so the factor colours show.
std::shared_ptr<FwTexture> LoadOrWhite(const std::string& path)
{
    auto texture = std::make_shared<FwTexture>();
    if (texture->Load(path, false, false, false)) return texture;
    // The pointer is copied now, so the device's white texture has to exist before models are
    // loaded; materials that fall back here share that one object.
    return GetDirect3D()->m_whiteTexture;
}

}  // namespace

std::string FwModelFolderPrefix(const std::string& path)
{
    size_t slash = path.find_last_of("/\\");
    std::string prefix = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    return prefix + "/";
}

bool FwModel::Load(const std::string& path)
{
    m_materials.clear();
    m_nodes.clear();
    m_rootNodes.clear();
    std::string prefix = FwModelFolderPrefix(path);
    std::shared_ptr<FwGLTFModel> g = FwLoadGLTFModel(path);
    if (!g) return false;
    CreateFrom(*g, prefix);
    return true;
}

void FwModel::CreateFrom(const FwGLTFModel& g, const std::string& folderPrefix)
{
    m_materials.clear();
    m_nodes.clear();
    m_rootNodes.clear();
    LoadMaterials(g, folderPrefix);
    CreateNodes(g);
}

void FwModel::LoadMaterials(const FwGLTFModel& g, const std::string& prefix)
{
    m_materials.resize(g.materials.size());
    for (size_t i = 0; i < g.materials.size(); ++i) {
        // The alpha settings, doubleSided and the occlusion image are not carried over.
        const FwGLTFMaterial& src = g.materials[i];
        FwMaterial& m = m_materials[i];
        m.name = src.name;
        m.baseColorFactor = {src.baseColorFactor[0], src.baseColorFactor[1], src.baseColorFactor[2],
                             src.baseColorFactor[3]};
        m.baseColorTexture = LoadOrWhite(prefix + src.baseColorTexture);
        m.metallic = src.metallicFactor;
        m.roughness = src.roughnessFactor;
        m.metallicRoughnessTexture = LoadOrWhite(prefix + src.metallicRoughnessTexture);
        m.emissiveFactor = {src.emissiveFactor[0], src.emissiveFactor[1], src.emissiveFactor[2]};
        m.emissiveTexture = LoadOrWhite(prefix + src.emissiveTexture);
        m.normalTexture = LoadTexture(prefix + src.normalTexture);
    }
}

void FwModel::CreateNodes(const FwGLTFModel& g)
{
    m_nodes.resize(g.nodes.size());
    for (size_t i = 0; i < g.nodes.size(); ++i) {
        const FwGLTFNode& src = *g.nodes[i];
        FwModelNode& node = m_nodes[i];
        node.name = src.name;
        node.transform = src.localTransform;
        node.index = static_cast<int32_t>(i);
        // A node without a mesh keeps a null mesh pointer, which users of the list must check.
        if (!src.hasMesh) continue;
        node.mesh = std::make_shared<FwMesh>();
        node.mesh->Create(src.vertices, src.faces, src.subsets);
    }
    // Runs after the loop because it copies finished nodes. A copy shares its mesh with the entry
    // in m_nodes but has its own transform, so changing one transform does not change the other.
    // Each root's index must be its position in g.nodes.
    for (const auto& root : g.rootNodes) m_rootNodes.push_back(m_nodes[root->index]);
}

}  // namespace fw
