/*
 * Tests FwLoadGLTFModel from the outside: a test builds a Gltf, writes it to a temporary folder,
 * loads it back and compares nodes, vertices, materials and the text printed on the way. LoadText
 * and LoadBinary do the writing and pass on to LoadFile, which pairs the model with the captured
 * output. OneTriangle is the shared good file; the failure tests damage it and then check both
 * whether a model comes back and which message explains it. Expected values are in the loader's
 * left-handed space, so z has the opposite sign to the file.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "assets/FwGLTFModel.h"
#include "tests/MatrixExpect.h"
#include "tests/assets/GltfFixture.h"

using namespace fw;
using fixture::Gltf;
using fixture::json;
using fw::test::ExpectRows;

namespace {

struct Loaded {
    std::shared_ptr<FwGLTFModel> model;
    std::string output;  // what the loader printed
};

Loaded LoadFile(const std::string& path)
{
    // The capture has to start before the load and end after it. GetCapturedStdout also gives
    // stdout back, so the next load in the same test can start a capture of its own.
    testing::internal::CaptureStdout();
    auto model = FwLoadGLTFModel(path);
    return {model, testing::internal::GetCapturedStdout()};
}

// googletest makes a new fixture object for each test, so each gets an empty folder and no files
// are left over from another one.
class GltfLoader : public testing::Test {
protected:
    fixture::TempDir dir;

    Loaded LoadText(const Gltf& g, const std::string& name = "m.gltf")
    {
        fixture::WriteFile(dir / name, g.Text());
        return LoadFile(dir / name);
    }
    Loaded LoadBinary(const Gltf& g, const std::string& name = "m.glb")
    {
        fixture::WriteFile(dir / name, g.Binary());
        return LoadFile(dir / name);
    }
};

// One node with a translation and one triangle whose first vertex is (1, 2, 3).
Gltf OneTriangle()
{
    // The order of these calls is fixed by the tests that spoil this file by index: accessor and
    // view 0 hold positions (36 bytes), 1 normals (36 bytes), 2 indices (12 bytes). Adding data in
    // between would make those cases damage the wrong part; new data belongs at the end.
    Gltf g;
    int pos = g.Vec3({1, 2, 3, 4, 0, 0, 0, 5, 0});
    int nrm = g.Vec3({0, 0, 1, 0, 0, 1, 0, 0, 1});
    int idx = g.Indices({0, 1, 2});
    json prim = Gltf::Primitive(pos, idx);
    prim["attributes"]["NORMAL"] = nrm;
    g.Mesh({prim});
    g.Node({{"name", "tri"}, {"mesh", 0}, {"translation", {1, 2, 3}}});
    g.Scene({0});
    return g;
}

}  // namespace

TEST_F(GltfLoader, ConvertsToLeftHandedInTextAndBinaryForm)
{
    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "glb" : "gltf");
        Loaded r = binary ? LoadBinary(OneTriangle()) : LoadText(OneTriangle());
        ASSERT_TRUE(r.model) << r.output;
        EXPECT_EQ(r.output, "") << "a good file loads quietly";
        ASSERT_EQ(r.model->nodes.size(), 1u);
        const FwGLTFNode& n = *r.model->nodes[0];
        EXPECT_EQ(n.name, "tri");
        EXPECT_TRUE(n.hasMesh);
        // Translation sits in the fourth row, as for row vectors, and its z changes sign: (1, 2,
        // 3) in the file becomes (1, 2, -3). The same flip applies to positions and normals below.
        ExpectRows(n.localTransform, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {1, 2, -3, 1}});
        EXPECT_EQ(n.worldTransform, n.localTransform);
        ASSERT_EQ(n.vertices.size(), 3u);
        EXPECT_EQ(n.vertices[0].position, (float3{1, 2, -3}));
        EXPECT_EQ(n.vertices[0].normal, (float3{0, 0, -1}));
        ASSERT_EQ(n.faces.size(), 1u);
        // Mirroring z turns a triangle's winding around, so the loader swaps the last two corners:
        // 0, 1, 2 comes out as 0, 2, 1.
        EXPECT_EQ(n.faces[0].index[0], 0u);
        EXPECT_EQ(n.faces[0].index[1], 2u);
        EXPECT_EQ(n.faces[0].index[2], 1u);
        // Without COLOR_0 vertices stay white; without materials there is one default.
        EXPECT_EQ(n.vertices[1].color[0], 255);
        EXPECT_EQ(n.vertices[1].color[3], 255);
        ASSERT_EQ(r.model->materials.size(), 1u);
        EXPECT_EQ(r.model->materials[0].alphaMode, "OPAQUE");
        EXPECT_EQ(r.model->materials[0].metallicFactor, 1.0f);
        ASSERT_EQ(n.subsets.size(), 1u);
        EXPECT_EQ(n.subsets[0].materialIndex, 0);
    }
}

TEST_F(GltfLoader, OnlyTheExactLowerCaseGlbExtensionReadsBinary)
{
    Gltf g = OneTriangle();
    // The name alone picks the reader. These files hold valid binary data but are parsed as JSON
    // text and fail, while the same extensionless name loads once it holds text.
    for (const char* name : {"m.GLB", "m.Glb", "nodot"}) {
        SCOPED_TRACE(name);
        Loaded r = LoadBinary(g, name);
        EXPECT_FALSE(r.model);
        EXPECT_NE(r.output.find("Err: "), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("Failed to parse glTF\n"), std::string::npos);
    }
    EXPECT_TRUE(LoadText(g, "nodot").model);
}

TEST_F(GltfLoader, NodeMatricesFollowScaleRotateTranslate)
{
    // Column-major in the file: this matrix scales x by 2 and moves by (5, 6, 7).
    std::vector<double> matrix = {2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};
    // Half the angle goes into a quaternion, stored x, y, z, w: sin 45 and cos 45 degrees are both
    // sqrt(0.5).
    const float h = std::sqrt(0.5f);  // quaternion of 90 degrees about y
    Gltf g;
    g.Node({{"matrix", matrix}});
    g.Node({{"matrix", matrix}, {"rotation", {0, h, 0, h}}, {"translation", {1, 2, 3}}});
    g.Node({{"scale", {2, 3, 4}}, {"rotation", {0, h, 0, h}}});
    g.Scene({0, 1, 2});
    Loaded r = LoadText(g);
    ASSERT_TRUE(r.model) << r.output;
    const auto& n = r.model->nodes;
    ExpectRows(n[0]->localTransform, {{2, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {5, 6, -7, 1}});
    // tinygltf keeps no rotation or translation beside a matrix, so the matrix alone counts.
    EXPECT_EQ(n[1]->localTransform, n[0]->localTransform);
    // Scale comes first, then rotation. In the file the x axis becomes (2, 0, 0), then (0, 0, -2)
    // after the turn about y, and the z flip makes that row (0, 0, 2). Rotating first would put
    // the factor 4 in this row. The tolerance absorbs the rounding of h.
    ExpectRows(n[2]->localTransform, {{0, 0, 2, 0}, {0, 3, 0, 0}, {-4, 0, 0, 0}, {0, 0, 0, 1}},
               1e-5f);
}

TEST_F(GltfLoader, WorldTransformsFollowSceneZeroOnly)
{
    Gltf g;
    g.Quad();
    g.Node({{"translation", {0, 1, 0}}, {"children", {1}}});
    g.Node({{"translation", {0, 0, 2}}, {"mesh", 0}});
    g.Node({{"translation", {9, 9, 9}}, {"mesh", 0}});  // in no scene
    g.Scene({0});
    // Node 2 is listed by scene 1 alone. Its local transform and its mesh are still loaded, but
    // its world transform stays identity because the walk down from the roots starts at scene 0.
    g.Scene({2});
    Loaded r = LoadText(g);
    ASSERT_TRUE(r.model) << r.output;
    const auto& n = r.model->nodes;
    ASSERT_EQ(r.model->rootNodes.size(), 1u);
    EXPECT_EQ(r.model->rootNodes[0], n[0]);
    ASSERT_EQ(n[0]->children.size(), 1u);
    EXPECT_EQ(n[0]->children[0], n[1]);
    // Parent and child translations add up: (0, 1, 0) and (0, 0, 2) give (0, 1, 2), with z flipped
    // (0, 1, -2).
    EXPECT_EQ(n[1]->worldTransform.Translation(), (float3{0, 1, -2}));
    EXPECT_EQ(n[2]->worldTransform, float4x4::Identity());
    EXPECT_EQ(n[2]->localTransform.Translation(), (float3{9, 9, -9}));
    EXPECT_EQ(n[2]->faces.size(), 2u);
}

TEST_F(GltfLoader, PrimitivesAreSortedByMaterialAndRebased)
{
    Gltf g;
    g.doc["materials"] = {{{"name", "m0"}}, {{"name", "m1"}}, {{"name", "m2"}}};
    int posA = g.Vec3({0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0});  // 4 vertices, 1 face, material 2
    int idxA = g.Indices({0, 1, 2});
    int posB = g.Vec3({0, 0, 5, 1, 0, 5, 0, 1, 5});  // 3 vertices, 1 face, no material
    int idxB = g.Indices({0, 1, 2});
    int posC = g.Vec3({0, 0, 9, 1, 0, 9, 0, 1, 9, 1, 1, 9});  // 2 faces, material 0
    int idxC = g.Indices({0, 1, 2, 1, 3, 2});
    // File order is material 2, none, 0, and the expected order is none, 0, 2. The primitive
    // without a material comes first and reports material 0, yet it is not merged with the one
    // that names material 0, so there are three subsets.
    g.Mesh({Gltf::Primitive(posA, idxA, 2), Gltf::Primitive(posB, idxB),
            Gltf::Primitive(posC, idxC, 0)});
    g.Node({{"mesh", 0}});
    g.Scene({0});
    Loaded r = LoadText(g);
    ASSERT_TRUE(r.model) << r.output;
    const FwGLTFNode& n = *r.model->nodes[0];
    ASSERT_EQ(n.subsets.size(), 3u);
    // The start of a subset is the sum of the face counts before it: 0, then 0 + 1 = 1, then 1 + 2
    // = 3.
    const int want[3][3] = {{0, 0, 1}, {0, 1, 2}, {2, 3, 1}};  // material, first face, count
    for (int s = 0; s < 3; ++s) {
        EXPECT_EQ(n.subsets[s].materialIndex, want[s][0]) << s;
        EXPECT_EQ(n.subsets[s].faceStart, static_cast<uint32_t>(want[s][1])) << s;
        EXPECT_EQ(n.subsets[s].faceCount, static_cast<uint32_t>(want[s][2])) << s;
    }
    ASSERT_EQ(n.vertices.size(), 11u);
    EXPECT_EQ(n.vertices[0].position.z, -5.0f);
    EXPECT_EQ(n.vertices[3].position.z, -9.0f);
    // The material-2 triangle comes last, moved past the 3 + 4 vertices before it.
    EXPECT_EQ(n.faces[3].index[0], 7u);
    // In the file this triangle is 0, 1, 2; adding 7 gives 7, 8, 9, and the winding swap makes it
    // 7, 9, 8.
    EXPECT_EQ(n.faces[3].index[1], 9u);
    EXPECT_EQ(n.faces[3].index[2], 8u);
}

TEST_F(GltfLoader, ReadsColoursAndNormalisedTexcoords)
{
    Gltf g;
    int pos = g.Vec3({0, 0, 0, 1, 0, 0, 0, 1, 0});
    int idx = g.Indices({0, 1, 2});
    // Float colours are clamped to 0..1, scaled by 255 and cut off, not rounded: 0.5 gives 127.5
    // and so 127, 0.25 gives 63, 1.5 gives 255 and -0.5 gives 0.
    int rgba = g.Floats({0.5f, 1.5f, -0.5f, 1, 0, 0, 0, 0, 1, 1, 1, 0.25f}, "VEC4", 4);
    // With three components there is no alpha in the file, and the vertex gets 255.
    int rgb = g.Floats({0.5f, 0.5f, 0.5f, 0, 0, 0, 1, 1, 1}, "VEC3", 3);
    const uint8_t uvBytes[8] = {255, 0, 0, 255, 51, 102, 0, 0};
    // Only 6 of the 8 bytes belong to the view: three pairs. Normalised bytes are divided by 255,
    // so 51 and 102 become 0.2 and 0.4. The v coordinate is not turned over.
    int uv = g.Accessor(g.View(uvBytes, 6), 5121, 3, "VEC2", true);
    const uint8_t colourBytes[12] = {255, 128, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0};
    int rgba8 = g.Accessor(g.View(colourBytes, 12), 5121, 3, "VEC4", true);
    auto prim = [&](int colour) {
        json p = Gltf::Primitive(pos, idx);
        p["attributes"]["COLOR_0"] = colour;
        p["attributes"]["TEXCOORD_0"] = uv;
        return p;
    };
    g.Mesh({prim(rgba)});
    g.Mesh({prim(rgb)});
    g.Mesh({prim(rgba8)});
    for (int m = 0; m < 3; ++m) g.Node({{"mesh", m}});
    g.Scene({0, 1, 2});
    Loaded r = LoadText(g);
    ASSERT_TRUE(r.model) << r.output;
    auto colour = [&](int node, int v) {
        const uint8_t* c = r.model->nodes[node]->vertices[v].color;
        return std::vector<int>{c[0], c[1], c[2], c[3]};
    };
    EXPECT_EQ(colour(0, 0), (std::vector<int>{127, 255, 0, 255}));
    EXPECT_EQ(colour(0, 2), (std::vector<int>{255, 255, 255, 63}));
    EXPECT_EQ(colour(1, 0), (std::vector<int>{127, 127, 127, 255}));
    EXPECT_EQ(colour(2, 0), (std::vector<int>{255, 128, 0, 255}));
    const FwVertex* v = r.model->nodes[0]->vertices.data();
    EXPECT_EQ(v[0].uv.x, 1.0f);
    EXPECT_EQ(v[0].uv.y, 0.0f);
    EXPECT_EQ(v[1].uv.y, 1.0f);
    EXPECT_FLOAT_EQ(v[2].uv.x, 0.2f);
    EXPECT_FLOAT_EQ(v[2].uv.y, 0.4f);
}

TEST_F(GltfLoader, InterleavedAttributesHonourTheByteStride)
{
    // position and normal of each vertex side by side: stride 24.
    const float data[] = {1, 2, 3, 0, 1, 0, 4, 5, 6, 0, 1, 0, 7, 8, 9, 0, 1, 0};
    Gltf g;
    int view = g.View(data, sizeof data, 24);
    int pos = g.Accessor(view, 5126, 3, "VEC3");
    // Pushed by hand because Accessor takes no byte offset. It becomes accessor 1, which NORMAL
    // names below. The last normal starts at 2 * 24 + 12 = 60 and ends at 72, exactly the end of
    // the view.
    g.doc["accessors"].push_back({{"bufferView", view},
                                  {"byteOffset", 12},
                                  {"componentType", 5126},
                                  {"count", 3},
                                  {"type", "VEC3"}});
    int idx = g.Indices({0, 1, 2});
    json prim = Gltf::Primitive(pos, idx);
    prim["attributes"]["NORMAL"] = 1;
    g.Mesh({prim});
    g.Node({{"mesh", 0}});
    Loaded r = LoadText(g);
    ASSERT_TRUE(r.model) << r.output;
    const auto& v = r.model->nodes[0]->vertices;
    // A reader that ignored the stride would step 12 bytes and take the first normal, (0, 1, 0),
    // for this position.
    EXPECT_EQ(v[1].position, (float3{4, 5, -6}));
    EXPECT_EQ(v[2].position, (float3{7, 8, -9}));
    EXPECT_EQ(v[2].normal, (float3{0, 1, 0}));
    // A file without a scene has no roots and identity world transforms.
    EXPECT_TRUE(r.model->rootNodes.empty());
}

TEST_F(GltfLoader, MaterialsKeepFactorsAndImageNames)
{
    Gltf g = OneTriangle();
    g.doc["images"] = {{{"uri", "fan.png"}}, {{"uri", "mr.png"}}};
    // A material reaches its image in two steps: texture index, then that texture's source, then
    // the image's uri. Texture 1 leads to image 1 and so to "mr.png". No image file is written
    // here; the names come from the JSON.
    g.doc["textures"] = {{{"source", 0}}, {{"source", 1}}, {{"source", -1}}};
    g.doc["materials"] = {{{"name", "Blade"},
                           {"pbrMetallicRoughness",
                            {{"baseColorFactor", {0.1, 0.2, 0.3, 0.4}},
                             {"baseColorTexture", {{"index", 0}}},
                             {"metallicRoughnessTexture", {{"index", 1}}},
                             {"metallicFactor", 0.25},
                             {"roughnessFactor", 0.75}}},
                           {"emissiveFactor", {1, 0.5, 0}},
                           {"emissiveTexture", {{"index", 2}}},
                           {"normalTexture", {{"index", 7}}},
                           {"alphaMode", "MASK"},
                           {"doubleSided", true}}};
    Loaded r = LoadText(g);
    ASSERT_TRUE(r.model) << r.output;
    const FwGLTFMaterial& m = r.model->materials[0];
    EXPECT_EQ(m.name, "Blade");
    EXPECT_EQ(m.baseColorTexture, "fan.png");
    EXPECT_EQ(m.metallicRoughnessTexture, "mr.png");
    EXPECT_EQ(m.emissiveTexture, "");  // texture without a source
    EXPECT_EQ(m.normalTexture, "");    // texture that does not exist, with a warning
    EXPECT_NE(r.output.find("Warn: material 0: texture 7 does not exist"), std::string::npos);
    EXPECT_FLOAT_EQ(m.baseColorFactor[3], 0.4f);
    EXPECT_FLOAT_EQ(m.metallicFactor, 0.25f);
    EXPECT_FLOAT_EQ(m.roughnessFactor, 0.75f);
    EXPECT_FLOAT_EQ(m.emissiveFactor[1], 0.5f);
    EXPECT_EQ(m.alphaMode, "MASK");
    EXPECT_TRUE(m.doubleSided);
}

TEST_F(GltfLoader, FindsFilesWhoseCaseDiffers)
{
    // The game asks for fan.gltf; the data stores Fan.gltf, which names its buffer FAN.bin.
    Gltf g = OneTriangle();
    json doc = g.doc;
    doc["buffers"] = {{{"byteLength", g.bin.size()}, {"uri", "FAN.bin"}}};
    fixture::WriteFile(dir / "Data/Model/Fan/Fan/Fan.gltf", doc.dump());
    fixture::WriteFile(dir / "Data/Model/Fan/Fan/fan.BIN", g.bin);
    // Each folder and the file name differ in case from what was written, and so does the buffer
    // the document names. The position check below shows that the buffer was found too, not just
    // the JSON.
    Loaded r = LoadFile(dir / "data/model/fan/FAN/fan.gltf");
    ASSERT_TRUE(r.model) << r.output;
    EXPECT_EQ(r.model->nodes[0]->vertices[0].position, (float3{1, 2, -3}));
}

namespace {

// Each case breaks one thing; the loader must print a line about it and carry on
// or give up, and never read outside the file.
struct BadCase {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing; they
    // change the Gltf passed in.
    void (*spoil)(Gltf& g);
    // Damage to mesh data or to a node's translation still yields a model, while broken links
    // between nodes, meshes and scenes reject the whole file.
    bool fileLoads;  // otherwise FwLoadGLTFModel returns nothing
    const char* printed;
};

// The numbers follow from OneTriangle's layout. Four positions need 48 bytes of a 36-byte view.
// View 2 starts at byte 72 of a 96-byte buffer, so a length of 400 runs past it. The huge count is
// 2^62: times 4 bytes it is 2^64, which wraps to 0 in 64 bits, so a bounds check has to avoid that
// product. A stride of 8 is shorter than the 12 bytes of a VEC3.
const BadCase kBadCases[] = {
    {"accessor past its view", [](Gltf& g) { g.doc["accessors"][0]["count"] = 4; }, true,
     "POSITION: accessor 0 reaches past the end"},
    {"view past its buffer", [](Gltf& g) { g.doc["bufferViews"][2]["byteLength"] = 400; }, true,
     "indices: accessor 2 reaches past the end"},
    {"huge count", [](Gltf& g) { g.doc["accessors"][2]["count"] = 4611686018427387904ull; }, true,
     "reaches past the end"},
    {"index past the vertices", [](Gltf& g) { g.doc["meshes"][0]["primitives"][0]["indices"] = 3; },
     true, "index 7 past the 3 vertices"},
    {"no POSITION",
     [](Gltf& g) { g.doc["meshes"][0]["primitives"][0]["attributes"].erase("POSITION"); }, true,
     "no POSITION, skipped"},
    {"no indices", [](Gltf& g) { g.doc["meshes"][0]["primitives"][0].erase("indices"); }, true,
     "no indices, skipped"},
    {"float indices", [](Gltf& g) { g.doc["accessors"][2]["componentType"] = 5126; }, true,
     "not integer scalars"},
    {"points", [](Gltf& g) { g.doc["meshes"][0]["primitives"][0]["mode"] = 0; }, true,
     "mode 0 is not a triangle list"},
    {"missing material", [](Gltf& g) { g.doc["meshes"][0]["primitives"][0]["material"] = 3; }, true,
     "material 3 does not exist"},
    {"short normal", [](Gltf& g) { g.doc["accessors"][1]["count"] = 2; }, true,
     "NORMAL ignored: it has fewer elements"},
    {"stride shorter than an element", [](Gltf& g) { g.doc["bufferViews"][0]["byteStride"] = 8; },
     true, "byte stride is shorter"},
    {"short translation",
     [](Gltf& g) {
         g.doc["nodes"][0]["translation"] = {1, 2};
     },
     true, "translation has 2 numbers"},
    {"node cycle",
     [](Gltf& g) {
         // Node 0 leads to node 1 and back. Each has exactly one parent, so counting parents does
         // not reveal this; the cycle needs a check of its own.
         g.doc["nodes"][0]["children"] = {1};
         g.Node({{"children", {0}}});
     },
     false, "Err: the nodes' children form a cycle"},
    {"self parent", [](Gltf& g) { g.doc["nodes"][0]["children"] = {0}; }, false, "Err: "},
    {"two parents",
     [](Gltf& g) {
         // The new nodes are 1 and 2, and both claim node 0.
         g.Node({{"children", {0}}});
         g.Node({{"children", {0}}});
     },
     false, "Err: node 0 has more than one parent"},
    {"child out of range", [](Gltf& g) { g.doc["nodes"][0]["children"] = {5}; }, false,
     "Err: node 0 names child 5"},
    {"mesh out of range", [](Gltf& g) { g.doc["nodes"][0]["mesh"] = 4; }, false,
     "Err: node 0 names mesh 4"},
    {"scene node out of range",
     [](Gltf& g) {
         g.doc["scenes"][0]["nodes"] = {0, 9};
     },
     false, "Err: scene 0 names node 9"},
};

void ExpectEveryLineNamesTheFileAndNoBytesOfIt(const std::string& output, const std::string& path)
{
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        // rfind with position 0 tests just the start of the line. With no output the loop checks
        // nothing, so the caller has to look for its messages separately.
        EXPECT_EQ(line.rfind(path + ": ", 0), 0u) << line;
        EXPECT_EQ(line.find("RAW"), std::string::npos) << line;
        EXPECT_LE(line.size(), path.size() + 320) << line;
        // Unsigned, so that a byte such as 0xFE compares and prints as 254 and not as a negative
        // number.
        for (unsigned char c : line)
            EXPECT_TRUE(c >= 0x20 && c <= 0x7E) << int(c) << " in " << line;
    }
}

}  // namespace

TEST_F(GltfLoader, BadContentIsReportedNotTrusted)
{
    // A fourth accessor: indices that point past the three vertices.
    for (const BadCase& c : kBadCases) {
        SCOPED_TRACE(c.name);
        Gltf g = OneTriangle();
        // This becomes accessor 3. The mesh does not use it until a case points the primitive at
        // it, and being last it leaves accessors 0 to 2 where the table expects them.
        g.Indices({0, 7, 1});
        c.spoil(g);
        Loaded r = LoadText(g);
        EXPECT_EQ(static_cast<bool>(r.model), c.fileLoads) << r.output;
        EXPECT_NE(r.output.find(c.printed), std::string::npos) << r.output;
        // A primitive that was dropped must not leave a subset behind that refers to faces which
        // do not exist.
        if (r.model && r.model->nodes[0]->faces.empty()) {
            EXPECT_TRUE(r.model->nodes[0]->subsets.empty());
        }
    }
}

TEST_F(GltfLoader, DamagedFilesFailWithAMessage)
{
    const std::vector<uint8_t> glb = OneTriangle().Binary();
    const std::string text = OneTriangle().Text();
    // Nesting deep enough to overflow the reader's stack if it were let through.
    const std::string deep = R"({"asset":{"version":"2.0"},"extras":)" + std::string(100000, '[') +
                             std::string(100000, ']') + "}";
    // Glb is called directly since this text does not come from a Gltf; the empty body leaves out
    // the second chunk.
    const std::vector<uint8_t> deepGlb = Gltf::Glb(deep, {});
    // In order: an empty file; a .glb cut 10 bytes into its JSON, after 12 + 8 bytes of headers;
    // one that lacks its last 8 bytes of data; half a text file; valid JSON without an asset; the
    // deep nesting in both forms; and broken JSON with the marker RAW and two unprintable bytes,
    // which must not turn up in the messages.
    struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"m.glb", {}},
        {"m.glb", {glb.begin(), glb.begin() + 30}},
        {"m.glb", {glb.begin(), glb.end() - 8}},
        {"m.gltf", {text.begin(), text.begin() + text.size() / 2}},
        {"m.gltf", {'{', '}'}},
        {"m.gltf", {deep.begin(), deep.end()}},
        {"m.glb", deepGlb},
        // The JSON parser quotes what it last read.
        {"m.gltf", {'{', '"', 'a', '"', ':', 'R', 'A', 'W', 0x01, 0xFE, 'X', '}'}},
    };
    for (auto& c : cases) {
        // Several cases share a file name, so the size tells them apart in a failure report.
        SCOPED_TRACE(std::string(c.name) + " of " + std::to_string(c.bytes.size()) + " bytes");
        fixture::WriteFile(dir / c.name, c.bytes);
        Loaded r = LoadFile(dir / c.name);
        EXPECT_FALSE(r.model);
        EXPECT_NE(r.output.find("Err: "), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("Failed to parse glTF\n"), std::string::npos) << r.output;
        ExpectEveryLineNamesTheFileAndNoBytesOfIt(r.output, dir / c.name);
    }
    Loaded missing = LoadFile(dir / "none.gltf");
    EXPECT_FALSE(missing.model);
    EXPECT_NE(missing.output.find("Failed to parse glTF"), std::string::npos);
}
