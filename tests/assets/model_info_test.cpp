// breeze-tool model-info, run as content authors run it.

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cstdio>

#include "tests/assets/GltfFixture.h"

using fixture::Gltf;
using fixture::json;

namespace {

struct ToolRun {
    int status = -1;
    std::string out;
};

ToolRun RunTool(const std::string& args)
{
    ToolRun r;
    // The shell splits args into words, so a path with spaces would break apart. Standard error is
    // dropped, leaving out with what the tool prints on standard output.
    std::string command =
        std::string(BREEZE_BINARY_DIR) + "/breeze-tool model-info " + args + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    char chunk[4096];
    // Reads until the tool closes its output, so a long report cannot block on a full pipe while
    // pclose waits.
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, pipe)) > 0) r.out.append(chunk, n);
    // pclose gives a wait status, not the exit code; the macro extracts the code the tests
    // compare.
    r.status = WEXITSTATUS(pclose(pipe));
    return r;
}

class ModelInfo : public testing::Test {
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(std::string(BREEZE_BINARY_DIR) + "/breeze-tool"))
            GTEST_SKIP() << "breeze-tool is not built";
    }
    fixture::TempDir dir;
};

}  // namespace

TEST_F(ModelInfo, PrintsNodesMaterialsAndARayHit)
{
    Gltf g;
    int quad = g.Quad();
    g.Node({{"name", "floor"}, {"mesh", quad}, {"translation", {0, 0, 2}}});
    // Named Tex.png here but stored as tex.png below, so loading it depends on a lookup that
    // ignores case.
    g.doc["images"] = {{{"uri", "Tex.png"}}};
    g.doc["textures"] = {{{"source", 0}}};
    g.doc["materials"] = {{{"name", "m"},
                           {"pbrMetallicRoughness",
                            {{"baseColorFactor", {0.1, 0.2, 0.3, 1}},
                             {"baseColorTexture", {{"index", 0}}},
                             {"metallicFactor", 0}}}}};
    fixture::WriteFile(dir / "Model/Floor.gltf", g.Text());
    const unsigned char texel[4] = {1, 2, 3, 4};
    ASSERT_TRUE(stbi_write_png((dir / "Model/tex.png").c_str(), 1, 1, 4, texel, 4));

    // The quad faces -z after conversion and sits at z = -2.
    ToolRun r = RunTool(dir / "Model/Floor.gltf" + " --ray 0.5 0.5 -5 0 0 1");
    ASSERT_EQ(r.status, 0);
    json info = json::parse(r.out);  // nothing else on standard output
    const json& node = info["nodes"][0];
    EXPECT_EQ(node["name"], "floor");
    // The matrix is listed row by row with the translation in the last row; the file's z of 2
    // arrives as -2.
    EXPECT_EQ(node["transform"], json({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -2, 1}));
    EXPECT_EQ(node["vertices"], 4);
    EXPECT_EQ(node["faces"], 2);
    EXPECT_EQ(node["subsets"], json::parse(R"([{"material": 0, "first": 0, "count": 2}])"));
    const json& m = info["materials"][0];
    // Compared as exact doubles, so a 0.1 printed with float widening digits would fail.
    EXPECT_EQ(m["baseColorFactor"], json({0.1, 0.2, 0.3, 1}));
    EXPECT_EQ(m["metallic"], 0);
    // The file sets no roughness factor, so glTF's default of 1 applies.
    EXPECT_EQ(m["roughness"], 1);
    EXPECT_EQ(m["baseColorTexture"]["path"], dir / "Model//Tex.png");
    EXPECT_EQ(m["baseColorTexture"]["loaded"], true);
    // With no normal texture named, the path is just the folder prefix and nothing loads.
    EXPECT_EQ(m["normalTexture"]["path"], dir / "Model//");
    EXPECT_EQ(m["normalTexture"]["loaded"], false);
    // From z = -5 to the quad at z = -2 is 3 units.
    EXPECT_EQ(info["ray"], json::parse(R"({"hit": true, "distance": 3, "normal": [0, 0, -1]})"));

    ToolRun miss = RunTool(dir / "Model/Floor.gltf" + " --ray 5 5 -5 0 0 1");
    EXPECT_EQ(json::parse(miss.out)["ray"]["hit"], false);
}

TEST_F(ModelInfo, FailsWithStatusTwo)
{
    fixture::WriteFile(dir / "bad.gltf", std::string("{ not json"));
    for (const std::string& args :
         {dir / "bad.gltf", dir / "none.gltf", std::string(""), dir / "bad.gltf" + " --ray 1 2 3",
          dir / "bad.gltf" + " --ray 1 2 3 4 5 x"}) {
        ToolRun r = RunTool(args);
        EXPECT_EQ(r.status, 2) << args;
        // A failed run must leave standard output empty, so a reader of the JSON never gets half a
        // report.
        EXPECT_EQ(r.out, "") << args;
    }
}
