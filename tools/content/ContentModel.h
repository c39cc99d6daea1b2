#pragma once
// A model as the content tools build it: materials and a flat list of root
// nodes, each holding one triangle list per material. Coordinates are the
// game's (left-handed, +y up, forward +z, metres); the glTF writer mirrors them.

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "math/FwMath.h"

namespace tools {

struct ContentMaterial {
    std::string name;
    fw::float4 baseColor{1, 1, 1, 1};
    float metallic = 0.0f;
    float roughness = 0.8f;
    fw::float3 emissive{0, 0, 0};
    std::string baseColorTexture;  // file name next to the .gltf, empty for none
    std::string emissiveTexture;
    bool blend = false;  // alpha mode BLEND instead of OPAQUE
};

struct ContentVertex {
    fw::float3 position;
    fw::float3 normal;
    fw::float2 uv;
    fw::float4 color{1, 1, 1, 1};
};

// Which solid each triangle of a model belongs to, for the checks that look for two
// solids fighting over one face: a part is one shape (a box, a cylinder, a tube...) with
// the source line and keyword it was built for. Only models given a log keep one.
struct ContentPart {
    const char* shape;
    int line;
    std::string piece;
};
struct PartLog {
    std::vector<ContentPart> parts;
    int line = 0;  // the piece being built, given to the parts opened for it
    std::string piece;
};

// One glTF primitive: triangles of one material.
struct ContentPrimitive {
    int material = 0;
    std::vector<ContentVertex> vertices;
    std::vector<uint32_t> indices;
    PartLog* partLog = nullptr;
    std::vector<uint32_t> parts;  // per triangle, an index into partLog->parts
};

struct ContentNode {
    std::string name;
    fw::float3 translation{0, 0, 0};
    // A deque, so builders may keep references while more are added.
    std::deque<ContentPrimitive> primitives;
    PartLog* partLog = nullptr;  // handed to every primitive made after it is set

    ContentPrimitive& Primitive(int material);
    size_t TriangleCount() const;
};

class ContentModel {
public:
    int AddMaterial(const ContentMaterial& material);
    ContentNode& AddNode(const std::string& name);

    const std::vector<ContentMaterial>& Materials() const { return m_materials; }
    const std::deque<ContentNode>& Nodes() const { return m_nodes; }
    std::deque<ContentNode>& Nodes() { return m_nodes; }

private:
    std::vector<ContentMaterial> m_materials;
    std::deque<ContentNode> m_nodes;
};

// Appends geometry to one primitive. Positions and normals pass through the
// current transform; every vertex takes the current colour.
class MeshBuilder {
public:
    explicit MeshBuilder(ContentPrimitive& primitive) : m_primitive(&primitive) {}

    // The triangles added while one is open (the outermost, when they nest) make one part.
    // Triangles added outside any make one part per builder.
    class Part {
    public:
        Part(MeshBuilder& b, const char* shape);
        ~Part();
        Part(const Part&) = delete;
        Part& operator=(const Part&) = delete;

    private:
        MeshBuilder& m_builder;
    };

    void SetTransform(const fw::float4x4& m) { m_transform = m; }
    const fw::float4x4& Transform() const { return m_transform; }
    void SetColor(fw::float4 c) { m_color = c; }
    // With a scale above 0, flat faces get texture coordinates projected from
    // their world position along the face's main axis (scale = units per tile).
    void SetWorldUv(float scale) { m_worldUv = scale; }
    fw::float4 Color() const { return m_color; }

    uint32_t Vertex(fw::float3 p, fw::float3 n, fw::float2 uv);
    void Triangle(uint32_t a, uint32_t b, uint32_t c);
    // A flat triangle; its normal is cross(b - a, c - a) of the transformed
    // corners, so transforms must not mirror.
    void FlatTriangle(fw::float3 a, fw::float3 b, fw::float3 c, fw::float2 ua = {},
                      fw::float2 ub = {}, fw::float2 uc = {});
    // a, b, c, d around the quad; split along a-c.
    void FlatQuad(fw::float3 a, fw::float3 b, fw::float3 c, fw::float3 d, fw::float2 ua = {},
                  fw::float2 ub = {}, fw::float2 uc = {}, fw::float2 ud = {});

private:
    uint32_t RawVertex(fw::float3 p, fw::float3 n, fw::float2 uv);
    fw::float2 WorldUv(fw::float3 p, fw::float3 n) const;

    static constexpr uint32_t kNoPart = UINT32_MAX;
    uint32_t OpenPart(const char* shape);

    ContentPrimitive* m_primitive;
    uint32_t m_part = kNoPart;
    int m_partDepth = 0;
    fw::float4x4 m_transform;
    fw::float4 m_color{1, 1, 1, 1};
    float m_worldUv = 0;
};

}  // namespace tools
