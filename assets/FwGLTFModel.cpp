/*
 * Loads a glTF or GLB file and turns it into the game's own model of materials, nodes and merged
 * meshes. Parsing comes first, behind a nesting check; the node tree is then validated before
 * transforms are computed and meshes are read through FwAccessorReader. Problems in the file's
 * structure refuse the whole model, while a bad attribute or primitive is dropped with a warning.
 * The conversion mirrors z, and this has to stay consistent in four places: positions, normals,
 * node transforms and triangle winding. The name of the file being loaded is shared state used by
 * the printed messages.
 */
#include "assets/FwGLTFModel.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <map>
#include <optional>

#include "assets/FwAccessorReader.h"
#include "platform/FwPath.h"

namespace fw {

namespace {

// One triangle primitive while its mesh is converted.
struct GLTFPrimitive {
    // Sized by ReadPositions; the readers of the other attributes and of the indices take the
    // vertex count from here.
    std::vector<FwVertex> vertices;
    std::vector<FwFace> faces;  // indices local to the primitive
    // Index into the model's materials, which decides the order of the primitives in the merged
    // mesh.
    int32_t material = 0;
    // Attribute name, such as POSITION, to accessor index, as the file gives it.
    std::map<std::string, int> attributes;
};

// The file being loaded names every line printed, so a warning says which model it is about.
const std::string* g_loading = nullptr;

// A parser's message can quote the file ("last read: ..."): only what it says is kept, in
// printable ASCII, so a damaged file's bytes never reach the console.
std::string Printable(const std::string& text)
{
    // Without the marker, find returns npos and substr keeps the whole text.
    std::string out = text.substr(0, text.find("; last read:"));
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    // Where char is signed, bytes from 0x80 up are negative and fall under the first test; where
    // it is unsigned, the second test catches them. Line breaks turn into spaces, so a message
    // stays on one line.
    for (char& c : out)
        if (c < 0x20 || c > 0x7E) c = c == '\n' ? ' ' : '?';
    constexpr size_t kLongest = 300;
    if (out.size() > kLongest) out = out.substr(0, kLongest) + "...";
    return out;
}

// File names and messages are passed as arguments and never as the format, so a % in them is
// printed as it stands. The flush gets the line out even if the program stops right after it.
void PrintLine(const char* prefix, const std::string& text)
{
    std::printf("%s: %s%s\n", g_loading ? Printable(*g_loading).c_str() : "glTF", prefix,
                Printable(text).c_str());
    std::fflush(stdout);
}

void Warn(const std::string& text) { PrintLine("Warn: ", text); }

// --- reading the file ------------------------------------------------------

bool FileExists(const std::string& path, void*)
{
    // With the error_code overload a path that cannot be examined gives false instead of an
    // exception.
    std::error_code ec;
    return std::filesystem::is_regular_file(FwResolvePath(path), ec);
}

// No shell expansion of file names: they come from the file being read.
std::string ExpandFilePath(const std::string& path, void*) { return path; }

bool ReadWholeFile(std::vector<unsigned char>* out, std::string* err, const std::string& path,
                   void*)
{
    if (!FwReadWholeFile(path, *out)) {
        if (err) *err = "cannot read " + path;
        return false;
    }
    // The binary reader indexes the first byte without looking.
    if (out->empty()) {
        if (err) *err = "file is empty";
        return false;
    }
    return true;
}

// The callback table has a slot for writing, but loading has no need of it, so every request is
// refused.
bool WriteWholeFile(std::string* err, const std::string&, const std::vector<unsigned char>&, void*)
{
    if (err) *err = "writing is not supported";
    return false;
}

std::string Extension(const std::string& path)
{
    size_t dot = path.rfind('.');
    return dot == std::string::npos ? std::string() : path.substr(dot + 1);
}

// tinygltf copies "extras" recursively, so deep enough nesting overflows the stack.
constexpr int kMaxJsonDepth = 256;

// Counts open brackets in one pass without recursion, so the check itself cannot run out of stack.
// Brackets inside strings don't count. It doesn't judge whether the JSON is well formed; that is
// left to the parser. Depth 256 passes, and the 257th open bracket stops the scan.
bool NestedTooDeep(const unsigned char* text, size_t size)
{
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < size; ++i) {
        const unsigned char c = text[i];
        if (inString) {
            // Skips the escaped character, so the quote in \" does not end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

// The JSON of a file: all of a text file, the first chunk of a binary one. A file
// that cannot be read or is no binary glTF is left for the reader to refuse.
bool JsonNestedTooDeep(const std::string& path, bool binary)
{
    std::vector<unsigned char> bytes;
    if (!FwReadWholeFile(path, bytes)) return false;
    if (!binary) return NestedTooDeep(bytes.data(), bytes.size());
    // A binary file starts with a 12-byte header and the 8-byte header of its first chunk, so the
    // JSON begins at byte 20 and its length stands at byte 12.
    if (bytes.size() < 20 || std::memcmp(bytes.data(), "glTF", 4) != 0) return false;
    uint32_t length;
    std::memcpy(&length, bytes.data() + 12, 4);
    // The stated length is capped by what is there: a 100-byte file claiming 500 bytes of JSON has
    // only 80 scanned.
    return NestedTooDeep(bytes.data() + 20, std::min<size_t>(length, bytes.size() - 20));
}

bool ParseFile(const std::string& path, tinygltf::Model& gm)
{
    tinygltf::TinyGLTF reader;
    reader.SetFsCallbacks({&FileExists, &ExpandFilePath, &ReadWholeFile, &WriteWholeFile, nullptr});
    bool binary = Extension(path) == "glb";
    // Must come before the reader is called, since the recursion this guards against happens
    // inside it. The file is read once here and again by the reader.
    if (JsonNestedTooDeep(path, binary)) {
        PrintLine("Err: ", "JSON nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
        PrintLine("", "Failed to parse glTF");
        return false;
    }
    std::string err, warn;
    bool ok = false;
    // An exception from the parser becomes an ordinary failure, with its text added to whatever
    // the parser had already reported.
    try {
        ok = binary ? reader.LoadBinaryFromFile(&gm, &err, &warn, path)
                    : reader.LoadASCIIFromFile(&gm, &err, &warn, path);
    } catch (const std::exception& e) {
        err += e.what();
        ok = false;
    }
    // Warnings and errors are printed whether or not the parse succeeded.
    if (!warn.empty()) PrintLine("Warn: ", warn);
    if (!err.empty()) PrintLine("Err: ", err);
    if (!ok) PrintLine("", "Failed to parse glTF");
    return ok;
}

// --- materials -------------------------------------------------------------

std::string TextureUri(const tinygltf::Model& gm, int texture, const std::string& where)
{
    // A negative index is how tinygltf marks a texture that isn't set, so it gives an empty name
    // without a warning. An index past the end of the list is a mistake in the file and does warn,
    // but the material is still kept.
    if (texture < 0) return {};
    if (static_cast<size_t>(texture) >= gm.textures.size()) {
        Warn(where + ": texture " + std::to_string(texture) + " does not exist");
        return {};
    }
    int source = gm.textures[texture].source;
    if (source < 0) return {};
    if (static_cast<size_t>(source) >= gm.images.size()) {
        Warn(where + ": image " + std::to_string(source) + " does not exist");
        return {};
    }
    return gm.images[source].uri;
}

FwGLTFMaterial ConvertMaterial(const tinygltf::Model& gm, const tinygltf::Material& m, size_t i)
{
    std::string where = "material " + std::to_string(i);
    const auto& pbr = m.pbrMetallicRoughness;
    FwGLTFMaterial r;
    r.name = m.name;
    r.alphaMode = m.alphaMode;
    r.alphaCutoff = static_cast<float>(m.alphaCutoff);
    r.doubleSided = m.doubleSided;
    // Factors are copied only at the exact length; otherwise the defaults of FwGLTFMaterial stay,
    // and no element past the end is read.
    if (pbr.baseColorFactor.size() == 4)
        for (int c = 0; c < 4; ++c)
            r.baseColorFactor[c] = static_cast<float>(pbr.baseColorFactor[c]);
    r.metallicFactor = static_cast<float>(pbr.metallicFactor);
    r.roughnessFactor = static_cast<float>(pbr.roughnessFactor);
    if (m.emissiveFactor.size() == 3)
        for (int c = 0; c < 3; ++c) r.emissiveFactor[c] = static_cast<float>(m.emissiveFactor[c]);
    r.baseColorTexture = TextureUri(gm, pbr.baseColorTexture.index, where);
    r.metallicRoughnessTexture = TextureUri(gm, pbr.metallicRoughnessTexture.index, where);
    r.emissiveTexture = TextureUri(gm, m.emissiveTexture.index, where);
    r.normalTexture = TextureUri(gm, m.normalTexture.index, where);
    r.occlusionTexture = TextureUri(gm, m.occlusionTexture.index, where);
    return r;
}

void ConvertMaterials(const tinygltf::Model& gm, FwGLTFModel& model)
{
    for (size_t i = 0; i < gm.materials.size(); ++i)
        model.materials.push_back(ConvertMaterial(gm, gm.materials[i], i));
    // Material 0 always exists: primitives without one use it.
    if (model.materials.empty()) model.materials.emplace_back();
}

// --- nodes -----------------------------------------------------------------

// A broken tree is refused whole: a cycle would never end the world-transform
// walk, and a node with two parents has no single world transform.
bool CheckNodeTree(const tinygltf::Model& gm, std::string& problem)
{
    // Checks everything later steps index without looking: mesh numbers for ConvertMesh and child
    // numbers for CreateNodes and the walk below. An empty node list passes.
    size_t n = gm.nodes.size();
    std::vector<int> parents(n, 0);
    for (size_t i = 0; i < n; ++i) {
        const auto& node = gm.nodes[i];
        std::string name = "node " + std::to_string(i);
        if (node.mesh >= 0 && static_cast<size_t>(node.mesh) >= gm.meshes.size()) {
            problem = name + " names mesh " + std::to_string(node.mesh) + ", which does not exist";
            return false;
        }
        for (int child : node.children) {
            if (child < 0 || static_cast<size_t>(child) >= n) {
                problem = name + " names child " + std::to_string(child) + ", which does not exist";
                return false;
            }
            // A child listed twice by the same node counts as two parents and is refused too.
            if (++parents[child] > 1) {
                problem = "node " + std::to_string(child) + " has more than one parent";
                return false;
            }
        }
    }
    // With one parent at most, the nodes outside every cycle are those reached from parentless
    // ones.
    std::vector<int> stack;
    for (size_t i = 0; i < n; ++i)
        if (parents[i] == 0) stack.push_back(static_cast<int>(i));
    size_t reached = 0;
    // Nodes on a cycle each have a parent, so nothing leads into it: with 0 -> 1 -> 0 and a lone
    // node 2, only node 2 is reached, 1 of 3. As each node has at most one parent, none is counted
    // twice.
    while (!stack.empty()) {
        int i = stack.back();
        stack.pop_back();
        ++reached;
        for (int child : gm.nodes[i].children) stack.push_back(child);
    }
    if (reached != n) problem = "the nodes' children form a cycle";
    return reached == n;
}

float4x4 MatrixOf(const std::vector<double>& v)
{
    // The file's column-major order read row by row gives the row-vector form.
    float4x4 m;
    // The translation, numbers 12 to 14 in the file, lands in row 3. The caller has made sure
    // there are 16 numbers.
    for (int i = 0; i < 16; ++i) m.m[i / 4][i % 4] = static_cast<float>(v[i]);
    return m;
}

// Builds the row-vector form from a quaternion in x, y, z, w order, which must have unit length as
// nothing normalises it here. A quarter turn about z, (0, 0, 0.7071, 0.7071), gives a first row of
// about (0, 1, 0), so the x axis turns to y.
float4x4 RotationOf(const std::vector<double>& q)
{
    float x = static_cast<float>(q[0]), y = static_cast<float>(q[1]);
    float z = static_cast<float>(q[2]), w = static_cast<float>(q[3]);
    return float4x4::Rows(
        {1 - 2 * y * y - 2 * z * z, 2 * x * y + 2 * z * w, 2 * x * z - 2 * y * w, 0},
        {2 * x * y - 2 * z * w, 1 - 2 * x * x - 2 * z * z, 2 * y * z + 2 * x * w, 0},
        {2 * x * z + 2 * y * w, 2 * y * z - 2 * x * w, 1 - 2 * x * x - 2 * y * y, 0}, {0, 0, 0, 1});
}

// A property of the wrong length cannot be read; it counts as absent.
bool Usable(const std::vector<double>& v, size_t size, const char* what, size_t node)
{
    // An absent property is normal and gives no warning; only a wrong length does.
    if (v.empty()) return false;
    if (v.size() == size) return true;
    Warn("node " + std::to_string(node) + ": " + what + " has " + std::to_string(v.size()) +
         " numbers, ignored");
    return false;
}

// The same mirror in z that positions and normals get: F * M * F with F = diag(1, 1, -1, 1).
float4x4 MirrorZ(float4x4 m)
{
    // F on the left negates row 2 and F on the right negates column 2. m[2][2] lies in both, so it
    // keeps its sign and is left out here. A translation of (1, 2, 3) becomes (1, 2, -3).
    m.m[0][2] = -m.m[0][2];
    m.m[1][2] = -m.m[1][2];
    m.m[2][0] = -m.m[2][0];
    m.m[2][1] = -m.m[2][1];
    m.m[3][2] = -m.m[3][2];
    return m;
}

float4x4 LocalTransform(const tinygltf::Node& node, size_t i)
{
    // Properties the node lacks leave their matrix as constructed, so the product relies on a
    // default float4x4 being the identity. A usable matrix takes the place of scale.
    float4x4 s, r, t;
    if (Usable(node.matrix, 16, "matrix", i))
        s = MatrixOf(node.matrix);
    else if (Usable(node.scale, 3, "scale", i))
        s = float4x4::Scale(static_cast<float>(node.scale[0]), static_cast<float>(node.scale[1]),
                            static_cast<float>(node.scale[2]));
    if (Usable(node.rotation, 4, "rotation", i)) r = RotationOf(node.rotation);
    if (Usable(node.translation, 3, "translation", i))
        t = float4x4::Translation(static_cast<float>(node.translation[0]),
                                  static_cast<float>(node.translation[1]),
                                  static_cast<float>(node.translation[2]));
    // With row vectors the leftmost factor applies first: scale, then rotation, then translation.
    // With scale 2 and translation 5, x = 1 goes to 2 and then 7; the reverse order would give 12.
    // One mirror of the product equals the product of the mirrored factors, as F * F is the
    // identity.
    return MirrorZ(s * r * t);
}

void CreateNodes(const tinygltf::Model& gm, FwGLTFModel& model)
{
    // All nodes are created before any is filled, because a child may come later in the file than
    // its parent. Each node keeps its position in the file, which Convert uses to match it with
    // its source node.
    for (size_t i = 0; i < gm.nodes.size(); ++i)
        model.nodes.push_back(std::make_shared<FwGLTFNode>());
    for (size_t i = 0; i < gm.nodes.size(); ++i) {
        const auto& src = gm.nodes[i];
        auto& node = *model.nodes[i];
        node.name = src.name;
        node.index = static_cast<int32_t>(i);
        for (int child : src.children) node.children.push_back(model.nodes[child]);
        node.localTransform = LocalTransform(src, i);
        node.hasMesh = src.mesh >= 0;
    }
}

bool FindRootNodes(const tinygltf::Model& gm, FwGLTFModel& model, std::string& problem)
{
    // A file without scenes is accepted and has no root nodes. Otherwise scene 0 is the one used,
    // and nodes outside it get no computed world transform.
    if (gm.scenes.empty()) return true;
    for (int index : gm.scenes[0].nodes) {
        if (index < 0 || static_cast<size_t>(index) >= model.nodes.size()) {
            problem = "scene 0 names node " + std::to_string(index) + ", which does not exist";
            return false;
        }
        model.rootNodes.push_back(model.nodes[index]);
    }
    return true;
}

// Depth first, children in file order; the tree has been checked for cycles.
void ComputeWorldTransforms(FwGLTFModel& model)
{
    struct Visit {
        FwGLTFNode* node;
        const FwGLTFNode* parent;
    };
    std::vector<Visit> stack;
    for (const auto& root : model.rootNodes) {
        stack.push_back({root.get(), nullptr});
        while (!stack.empty()) {
            Visit v = stack.back();
            stack.pop_back();
            // A node is pushed only after its parent's world transform is set, so the parent's
            // value is ready here. Local comes first in the product because points are row
            // vectors.
            v.node->worldTransform = v.parent ? v.node->localTransform * v.parent->worldTransform
                                              : v.node->localTransform;
            // The stack returns the last one pushed first, so children go on in reverse: for
            // children A, B, C the pushes are C, B, A and A is visited next.
            for (auto it = v.node->children.rbegin(); it != v.node->children.rend(); ++it)
                stack.push_back({it->get(), v.node});
        }
    }
}

// --- primitives ------------------------------------------------------------

// An attribute's reader, or nothing (with a warning) when it cannot be read
// for every vertex in the form wanted.
std::optional<FwAccessorReader> AttributeReader(const tinygltf::Model& gm,
                                                const GLTFPrimitive& prim, const char* name,
                                                size_t needed, const std::string& where)
{
    // An attribute the primitive doesn't have is normal and gives no warning.
    auto it = prim.attributes.find(name);
    if (it == prim.attributes.end()) return std::nullopt;
    FwAccessorReader reader(gm, it->second);
    std::string problem = reader.Problem();
    // Too few elements would send the callers' loops over all vertices past the checked range;
    // surplus elements are left unread.
    if (problem.empty() && reader.Count() < needed)
        problem = "it has fewer elements than the primitive has vertices";
    if (problem.empty()) return reader;
    Warn(where + ": " + name + " ignored: " + problem);
    return std::nullopt;
}

bool IsFloatVec3(const FwAccessorReader& r)
{
    return r.ComponentType() == TINYGLTF_COMPONENT_TYPE_FLOAT && r.Type() == TINYGLTF_TYPE_VEC3;
}

bool ReadPositions(const tinygltf::Model& gm, GLTFPrimitive& prim, const std::string& where)
{
    auto it = prim.attributes.find("POSITION");
    if (it == prim.attributes.end()) {
        Warn(where + ": no POSITION, skipped");
        return false;
    }
    FwAccessorReader r(gm, it->second);
    if (r.IsValid() && !IsFloatVec3(r))
        Warn(where + ": POSITION is not float VEC3, skipped");
    else if (!r.IsValid())
        Warn(where + ": POSITION: " + r.Problem() + ", skipped");
    if (!r.IsValid() || !IsFloatVec3(r)) return false;
    // Sets the vertex count for the whole primitive, so this method has to run before the other
    // attributes and the faces are read.
    prim.vertices.resize(r.Count());
    for (size_t k = 0; k < r.Count(); ++k)
        prim.vertices[k].position = {r.ReadFloat(k, 0), r.ReadFloat(k, 1), -r.ReadFloat(k, 2)};
    return true;
}

void ReadNormals(const tinygltf::Model& gm, GLTFPrimitive& prim, const std::string& where)
{
    auto r = AttributeReader(gm, prim, "NORMAL", prim.vertices.size(), where);
    if (!r) return;
    if (!IsFloatVec3(*r)) {
        Warn(where + ": NORMAL is not float VEC3, ignored");
        return;
    }
    // The z of a normal is negated just as the positions' z is, otherwise lighting would not match
    // the mirrored surface.
    for (size_t k = 0; k < prim.vertices.size(); ++k)
        prim.vertices[k].normal = {r->ReadFloat(k, 0), r->ReadFloat(k, 1), -r->ReadFloat(k, 2)};
}

void ReadTexcoords(const tinygltf::Model& gm, GLTFPrimitive& prim, const std::string& where)
{
    auto r = AttributeReader(gm, prim, "TEXCOORD_0", prim.vertices.size(), where);
    if (!r) return;
    if (r->Type() != TINYGLTF_TYPE_VEC2) {
        Warn(where + ": TEXCOORD_0 is not VEC2, ignored");
        return;
    }
    // The component type is not tested because ReadFloat scales the normalised ones: an unsigned
    // byte of 255 arrives as 1.0.
    for (size_t k = 0; k < prim.vertices.size(); ++k)
        prim.vertices[k].uv = {r->ReadFloat(k, 0), r->ReadFloat(k, 1)};
}

uint8_t PackChannel(float v)
{
    float c = v > 0 ? (v < 1 ? v : 1) : 0;  // NaN packs as 0
    // The fraction is cut off, not rounded: 0.5 gives 127.5 and is stored as 127, while 1 gives
    // 255. The clamp above keeps the value inside what a uint8_t can hold.
    return static_cast<uint8_t>(c * 255.0f);
}

// Read through the component type, so normalised byte and short colours work too.
void ReadColors(const tinygltf::Model& gm, GLTFPrimitive& prim, const std::string& where)
{
    auto r = AttributeReader(gm, prim, "COLOR_0", prim.vertices.size(), where);
    // Only three or four components are let through, which also keeps the loop below inside rgba.
    // A three-component colour keeps the alpha of 1 set there.
    if (!r || (r->Type() != TINYGLTF_TYPE_VEC3 && r->Type() != TINYGLTF_TYPE_VEC4)) return;
    for (size_t k = 0; k < prim.vertices.size(); ++k) {
        float rgba[4] = {1, 1, 1, 1};
        for (int c = 0; c < r->ComponentCount(); ++c) rgba[c] = r->ReadFloat(k, c);
        for (int c = 0; c < 4; ++c) prim.vertices[k].color[c] = PackChannel(rgba[c]);
    }
}

bool IsIndexType(int componentType)
{
    // Relies on the integer type constants being consecutive, from BYTE (5120) to UNSIGNED_INT
    // (5125), with FLOAT following at 5126.
    return componentType >= TINYGLTF_COMPONENT_TYPE_BYTE &&
           componentType <= TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
}

// Indices 0, 2, 1: the z mirror turns the winding round, this turns it back.
bool ReadFaces(const tinygltf::Model& gm, int indices, GLTFPrimitive& prim,
               const std::string& where)
{
    if (indices < 0) {
        Warn(where + ": no indices, skipped");
        return false;
    }
    FwAccessorReader r(gm, indices);
    if (!r.IsValid() || r.Type() != TINYGLTF_TYPE_SCALAR || !IsIndexType(r.ComponentType())) {
        Warn(where + ": indices: " + (r.IsValid() ? "not integer scalars" : r.Problem()) +
             ", skipped");
        return false;
    }
    // Whole triangles only: 7 indices give 2 faces and the last index is left out.
    prim.faces.resize(r.Count() / 3);
    const size_t vertexCount = prim.vertices.size();
    for (size_t f = 0; f < prim.faces.size(); ++f) {
        const int32_t order[3] = {r.ReadIndex(3 * f), r.ReadIndex(3 * f + 2),
                                  r.ReadIndex(3 * f + 1)};
        for (int c = 0; c < 3; ++c) {
            uint32_t index = static_cast<uint32_t>(order[c]);
            // An unsigned index too large for int32_t arrives negative from ReadIndex and is
            // refused by the first test. One bad index fails the primitive, and the caller then
            // throws away the faces filled so far.
            if (order[c] < 0 || index >= vertexCount) {
                Warn(where + ": index " + std::to_string(order[c]) + " past the " +
                     std::to_string(vertexCount) + " vertices, skipped");
                return false;
            }
            prim.faces[f].index[c] = index;
        }
    }
    return true;
}

std::shared_ptr<GLTFPrimitive> ConvertPrimitive(const tinygltf::Model& gm,
                                                const tinygltf::Primitive& p, size_t materialCount,
                                                const std::string& where)
{
    if (p.mode != TINYGLTF_MODE_TRIANGLES) {
        Warn(where + ": mode " + std::to_string(p.mode) + " is not a triangle list, skipped");
        return nullptr;
    }
    auto prim = std::make_shared<GLTFPrimitive>();
    prim->attributes = p.attributes;
    // A primitive without a material has -1 here and gets material 0, which ConvertMaterials
    // guarantees to exist.
    prim->material = std::max(p.material, 0);
    if (static_cast<size_t>(prim->material) >= materialCount) {
        Warn(where + ": material " + std::to_string(prim->material) + " does not exist, skipped");
        return nullptr;
    }
    // Positions and faces are essential, so failing either drops the primitive. Normals, texture
    // coordinates and colours are optional and leave the vertex defaults when they cannot be read.
    if (!ReadPositions(gm, *prim, where)) return nullptr;
    ReadNormals(gm, *prim, where);
    ReadTexcoords(gm, *prim, where);
    ReadColors(gm, *prim, where);
    if (!ReadFaces(gm, p.indices, *prim, where)) return nullptr;
    return prim;
}

void MergePrimitives(const std::vector<std::shared_ptr<GLTFPrimitive>>& prims, FwGLTFNode& node)
{
    // Running offsets into the node's combined arrays. After a primitive of 4 vertices and 2
    // faces, index 0 of the next becomes 4 and its subset starts at face 2.
    uint32_t vertexBase = 0, faceStart = 0;
    for (const auto& prim : prims) {
        node.vertices.insert(node.vertices.end(), prim->vertices.begin(), prim->vertices.end());
        // The face is taken by value, so shifting its indices leaves the primitive's own copy
        // alone.
        for (FwFace face : prim->faces) {
            for (uint32_t& index : face.index) index += vertexBase;
            node.faces.push_back(face);
        }
        FwSubset subset;
        subset.materialIndex = prim->material;
        subset.faceStart = faceStart;
        subset.faceCount = static_cast<uint32_t>(prim->faces.size());
        node.subsets.push_back(subset);
        faceStart += subset.faceCount;
        vertexBase += static_cast<uint32_t>(prim->vertices.size());
    }
}

// Runs once per node, so a mesh used by two nodes is converted twice and each node owns its own
// vertices and faces.
void ConvertMesh(const tinygltf::Model& gm, int meshIndex, size_t materialCount, FwGLTFNode& node)
{
    const auto& mesh = gm.meshes[meshIndex];
    std::vector<std::shared_ptr<GLTFPrimitive>> prims;
    for (size_t p = 0; p < mesh.primitives.size(); ++p) {
        std::string where = "mesh " + std::to_string(meshIndex) + " primitive " + std::to_string(p);
        if (auto prim = ConvertPrimitive(gm, mesh.primitives[p], materialCount, where))
            prims.push_back(prim);
    }
    // Puts primitives of one material next to each other; the stable sort keeps the file's order
    // among them. They still get one subset each.
    std::stable_sort(prims.begin(), prims.end(),
                     [](const auto& a, const auto& b) { return a->material < b->material; });
    MergePrimitives(prims, node);
}

std::shared_ptr<FwGLTFModel> Convert(const tinygltf::Model& gm)
{
    std::string problem;
    // Goes first because the later steps index and walk the nodes without checks of their own.
    if (!CheckNodeTree(gm, problem)) {
        PrintLine("Err: ", problem);
        PrintLine("", "Failed to parse glTF");
        return nullptr;
    }
    auto model = std::make_shared<FwGLTFModel>();
    ConvertMaterials(gm, *model);
    CreateNodes(gm, *model);
    if (!FindRootNodes(gm, *model, problem)) {
        PrintLine("Err: ", problem);
        PrintLine("", "Failed to parse glTF");
        return nullptr;
    }
    ComputeWorldTransforms(*model);
    // Materials are complete by now, so their count can be used to test each primitive's material.
    for (size_t i = 0; i < gm.nodes.size(); ++i)
        if (model->nodes[i]->hasMesh)
            ConvertMesh(gm, gm.nodes[i].mesh, model->materials.size(), *model->nodes[i]);
    return model;
}

}  // namespace

std::shared_ptr<FwGLTFModel> FwLoadGLTFModel(const std::string& path)
{
    // Clears the shared name on every way out, including an exception, so it never points at a
    // path that is gone. It is a plain global, so two loads must not overlap.
    struct Naming {
        explicit Naming(const std::string& path) { g_loading = &path; }
        ~Naming() { g_loading = nullptr; }
    } naming(path);
    tinygltf::Model gm;
    if (!ParseFile(path, gm)) return nullptr;
    return Convert(gm);
}

}  // namespace fw
