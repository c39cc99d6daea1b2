/*
 * Checks mesh data and bounds kept on the CPU, the sphere fitted to bare points, the folder prefix
 * cut from a model path, and a load that fails. The tests share no state and set up no graphics
 * device. Expected values are small enough to work out by hand.
 */
#include <gtest/gtest.h>

#include "assets/FwMesh.h"
#include "assets/FwModel.h"

using namespace fw;

namespace {

std::vector<FwVertex> Vertices(std::initializer_list<float3> positions)
{
    std::vector<FwVertex> vertices;
    for (float3 p : positions) {
        FwVertex v;
        v.position = p;
        vertices.push_back(v);
    }
    return vertices;
}

}  // namespace

TEST(Mesh, KeepsCpuCopiesAndBounds)
{
    FwMesh mesh;
    const std::vector<FwFace> faces = {{{0, 1, 2}}};
    // Material index 3, first face 0, one face.
    const std::vector<FwSubset> subsets = {{3, 0, 1}};
    EXPECT_TRUE(mesh.Create(Vertices({{-1, 0, 2}, {3, 4, -2}, {0, 1, 0}}), faces, subsets));
    ASSERT_EQ(mesh.m_positions.size(), 3u);
    EXPECT_EQ(mesh.m_positions[1], (float3{3, 4, -2}));
    EXPECT_EQ(mesh.m_faces.size(), 1u);
    EXPECT_EQ(mesh.m_subsets[0].materialIndex, 3);
    // Centre and half size per axis: x runs from -1 to 3, giving centre 1 and extent 2.
    EXPECT_EQ(mesh.m_boundingBox.center, (float3{1, 2, 0}));
    EXPECT_EQ(mesh.m_boundingBox.extents, (float3{2, 2, 2}));
    // The sphere holds every point.
    for (float3 p : mesh.m_positions)
        EXPECT_LE(Length(p - mesh.m_boundingSphere.center), mesh.m_boundingSphere.radius + 1e-5f);

    // A second Create replaces everything; an empty one keeps the last bounds.
    mesh.Create(Vertices({{5, 5, 5}}), {}, {});
    EXPECT_EQ(mesh.m_positions.size(), 1u);
    EXPECT_TRUE(mesh.m_faces.empty());
    EXPECT_TRUE(mesh.m_subsets.empty());
    EXPECT_EQ(mesh.m_boundingBox.extents, (float3{0, 0, 0}));
    EXPECT_EQ(mesh.m_boundingSphere.center, (float3{5, 5, 5}));
    EXPECT_EQ(mesh.m_boundingSphere.radius, 0.0f);
    mesh.Create({}, {}, {});
    EXPECT_TRUE(mesh.m_positions.empty());
    EXPECT_EQ(mesh.m_boundingBox.center, (float3{5, 5, 5}));
}

TEST(Mesh, SphereFromPointsGrowsOverOutliers)
{
    // The widest axis pair starts the sphere; the point off that axis makes it grow.
    const FwBoundingSphere s = FwSphereFromPoints({{-2, 0, 0}, {2, 0, 0}, {0, 3, 0}, {0, -1, 0}});
    for (float3 p : {float3{-2, 0, 0}, float3{2, 0, 0}, float3{0, 3, 0}})
        EXPECT_LE(Length(p - s.center), s.radius + 1e-5f);
    // Centred on the origin, the sphere would need radius 3 to reach (0, 3, 0), so staying below 3
    // means its centre has to move too.
    EXPECT_LT(s.radius, 3.0f);
}

TEST(Model, FolderPrefixEndsInAnExtraSlash)
{
    // The prefix runs through the last separator of either kind, then gains a slash; with no
    // folder, that slash is the whole prefix.
    struct {
        const char *path, *prefix;
    } cases[] = {
        {"Data/Model/Map/TitleMap.gltf", "Data/Model/Map//"},
        {"Data\\Model/Fan.gltf", "Data\\Model//"},
        {"Data/Model\\Fan.gltf", "Data/Model\\/"},
        {"Fan.gltf", "/"},
    };
    for (const auto& c : cases) EXPECT_EQ(FwModelFolderPrefix(c.path), c.prefix) << c.path;
}

TEST(Model, UnreadableFileLeavesItEmpty)
{
    FwModel model;
    // Filled beforehand so that the checks below show a failed Load clearing old contents.
    model.m_nodes.resize(2);
    model.m_materials.resize(1);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(model.Load("/nonexistent/Model.gltf"));
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(model.m_nodes.empty());
    EXPECT_TRUE(model.m_materials.empty());
    EXPECT_TRUE(model.m_rootNodes.empty());
}
