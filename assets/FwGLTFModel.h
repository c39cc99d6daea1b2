#pragma once
// A glTF file converted to the left-handed system, on the CPU: the node tree
// with merged geometry per node, and the materials with their image names.
// Model loading turns it into GPU meshes and textures and drops it.

#include <memory>
#include <string>
#include <vector>

#include "assets/FwVertex.h"
#include "math/FwMath.h"

namespace fw {

struct FwGLTFMaterial {
    std::string name;
    std::string alphaMode = "OPAQUE";
    float alphaCutoff = 0.5f;
    bool doubleSided = false;
    std::string baseColorTexture;  // image uri as written in the file
    float baseColorFactor[4] = {1, 1, 1, 1};
    std::string metallicRoughnessTexture;
    float metallicFactor = 1.0f;
    float roughnessFactor = 1.0f;
    std::string emissiveTexture;
    float emissiveFactor[3] = {0, 0, 0};
    std::string normalTexture;
    std::string occlusionTexture;
};

struct FwGLTFNode {
    std::string name;
    int32_t index = 0;
    std::vector<std::shared_ptr<FwGLTFNode>> children;
    float4x4 localTransform;
    // Identity for nodes that scene 0 does not lead to.
    float4x4 worldTransform;
    bool hasMesh = false;
    std::vector<FwVertex> vertices;
    std::vector<FwFace> faces;  // indices into vertices
    std::vector<FwSubset> subsets;
};

struct FwGLTFModel {
    std::vector<std::shared_ptr<FwGLTFNode>> nodes;      // in file order
    std::vector<std::shared_ptr<FwGLTFNode>> rootNodes;  // scene 0's nodes
    std::vector<FwGLTFMaterial> materials;               // never empty
};

// Prints what it reads and what it rejects on standard output. Empty when the
// file cannot be read or its node tree is broken.
std::shared_ptr<FwGLTFModel> FwLoadGLTFModel(const std::string& path);

}  // namespace fw
