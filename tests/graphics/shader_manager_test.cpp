/*
 * Checks how the shader manager keeps its camera and light blocks: their first values, when they
 * are uploaded, and what survives a release. Setters change a CPU copy and mark it dirty, and
 * WriteCamera or WriteLight uploads it if it is dirty. The tests tell an upload from a skipped one
 * by the context's count of buffer writes.
 */
#include <cstring>

#include "tests/graphics/gpu_fixture.h"

namespace fw::test {
namespace {

class ShaderManagerTest : public GpuTest {
protected:
    // Goes through GetDirect3D() because the fixture's Context() is not const.
    uint64_t Writes() const { return GetDirect3D()->m_context->Stats().bufferWrites; }
};

TEST_F(ShaderManagerTest, StartsWithACameraAtMinusFiveAndTheBackBuffersAspect)
{
    const CbCamera& camera = Shaders().CameraBlock().Data();
    EXPECT_EQ(camera.g_mV, float4x4::Translation(0, 0, 5));
    // 1.7320508 is cot(30 degrees), for a vertical field of view of 60; divided by the aspect 16/9
    // it gives about 0.974.
    EXPECT_FLOAT_EQ(camera.g_mP[0][0], 1.7320508f / (1280.0f / 720.0f));
    EXPECT_FLOAT_EQ(camera.g_mP[1][1], 1.7320508f);
    EXPECT_FLOAT_EQ(camera.g_mP[2][2], 1000.0f / (1000.0f - 0.01f));
    EXPECT_FLOAT_EQ(camera.g_mP[2][3], 1.0f);
    EXPECT_FLOAT_EQ(camera.g_mP[3][2], -0.01f * 1000.0f / (1000.0f - 0.01f));
    EXPECT_TRUE(Shaders().CameraBlock().Dirty());  // nothing uploaded until the first write
}

TEST_F(ShaderManagerTest, WritesUploadOnlyChangedBlocksByteForByte)
{
    // The block starts dirty, so this first write has to come before the baseline is taken.
    Shaders().WriteCamera();
    uint64_t before = Writes();
    Shaders().WriteCamera();
    EXPECT_EQ(Writes(), before) << "a clean camera block was uploaded";

    Shaders().SetCameraPosition({1, 2, 3});
    Shaders().SetFogDensity(0.5f);
    EXPECT_EQ(Writes(), before) << "a setter uploaded";
    Shaders().WriteCamera();
    // Two setters, one upload: the block is written as a whole.
    EXPECT_EQ(Writes(), before + 1);
    std::vector<uint8_t> gpu;
    ASSERT_TRUE(Context().ReadBuffer(Shaders().CameraBlock().Buffer(), gpu));
    ASSERT_EQ(gpu.size(), sizeof(CbCamera));
    EXPECT_EQ(std::memcmp(gpu.data(), &Shaders().CameraBlock().Data(), gpu.size()), 0);

    Shaders().WriteLight();
    before = Writes();
    Shaders().WriteLight();
    EXPECT_EQ(Writes(), before);
    Shaders().SetAmbientLight({0.2f, 0.2f, 0.2f});
    Shaders().WriteLight();
    EXPECT_EQ(Writes(), before + 1);
}

TEST_F(ShaderManagerTest, TheHundredAndFirstPointLightIsDropped)
{
    Shaders().ClearPointLights();
    for (int i = 0; i < 101; ++i)
        Shaders().AddPointLight({1, 1, 1}, static_cast<float>(i + 1),
                                {static_cast<float>(i), 0, 0});
    // A reference to the live block, so the checks further down see later changes. Entry 99 came
    // from i = 99, hence radius 100; i = 100 was dropped.
    const CbLight& light = Shaders().LightBlock().Data();
    EXPECT_EQ(light.g_PL_Num, 100);
    EXPECT_EQ(light.g_PL[99].radius, 100.0f);
    EXPECT_EQ(light.g_PL[99].pos, (float3{99, 0, 0}));
    // Clears the dirty mark, so that the dropped light alone can set it again.
    Shaders().WriteLight();
    Shaders().AddPointLight({1, 1, 1}, 500, {});
    EXPECT_TRUE(Shaders().LightBlock().Dirty());  // marked even when dropped
    EXPECT_EQ(light.g_PL_Num, 100);
    Shaders().ClearPointLights();
    EXPECT_EQ(light.g_PL_Num, 0);
}

TEST_F(ShaderManagerTest, DirectionalLightIsNormalisedAndReleaseKeepsTheBlocks)
{
    Shaders().SetDirectionalLight({0, -3, 4}, {1, 0.5f, 0});
    // (0, -3, 4) has length 5, which gives (0, -0.6, 0.8).
    const float3 dir = Shaders().LightBlock().Data().g_DL_Dir;
    EXPECT_FLOAT_EQ(dir.x, 0.0f);
    EXPECT_FLOAT_EQ(dir.y, -0.6f);
    EXPECT_FLOAT_EQ(dir.z, 0.8f);
    Shaders().WriteLight();
    Shaders().Release();
    EXPECT_TRUE(Shaders().LightBlock().Dirty());
    EXPECT_EQ(Shaders().LightBlock().Data().g_DL_Color, (float3{1, 0.5f, 0}));
}

}  // namespace
}  // namespace fw::test
