#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "assets/FwRayIndex.h"

using namespace fw;

// A mesh made to be deep for a tree that splits space: a hundred thousand triangles, most
// of them on top of each other and the rest in a run that halves its distance each time. Every
// one crosses the ray, so a walk that dropped a subtree would miss faces.
TEST(RayIndex, DeepMeshesKeepAShallowTreeAndEveryCandidate)
{
    std::vector<float3> positions;
    std::vector<FwFace> faces;
    const auto addTriangle = [&](float z) {
        const uint32_t first = static_cast<uint32_t>(positions.size());
        positions.push_back({-1, -1, z});
        positions.push_back({1, -1, z});
        positions.push_back({0, 1, z});
        faces.push_back({{first, first + 1, first + 2}});
    };
    for (int i = 0; i < 100000; ++i) addTriangle(1.0f);
    for (int k = 0; k < 120; ++k) addTriangle(std::ldexp(1.0f, -k));

    FwRayIndex index;
    index.Build(positions, faces);
    const uint32_t leaves = (static_cast<uint32_t>(faces.size()) + 3) / 4;
    EXPECT_LE(index.Depth(), static_cast<uint32_t>(std::ceil(std::log2(leaves))) + 1);
    EXPECT_LE(index.Depth(), FwRayIndex::kMostLevels);

    std::vector<int> seen(faces.size(), 0);
    index.ForEachCandidate(
        {0, 0, -5}, {0, 0, 1}, [&](uint32_t f) { ++seen[f]; }, [] { return INFINITY; });
    for (size_t f = 0; f < seen.size(); ++f) ASSERT_EQ(seen[f], 1) << "face " << f;
}
