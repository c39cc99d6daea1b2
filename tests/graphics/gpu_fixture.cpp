/*
 * Gives each GPU test a freshly initialised device and shader manager on one window that is
 * created once and kept for the whole program. A test clears the back buffer, draws, calls
 * ReadScreen to copy the picture into m_screen, and then examines that copy through Pixel or
 * BoundsOfPixelsOtherThan. Those two see nothing drawn after the last ReadScreen. The free
 * functions make small textures, temporary paths and tolerant colour comparisons.
 */
#include "tests/graphics/gpu_fixture.h"

#include <cstdlib>
#include <sstream>

namespace fw::test {

FwWindow& SharedWindow()
{
    // The static is initialised on the first call and never deleted, so the window outlives the
    // tests. Headless mode is set before the window is created.
    static FwWindow* window = [] {
        FwWindow::SetHeadless(true);
        auto* w = new FwWindow;
        if (!w->Create(1280, 720, "BREEZE RIG", "Window")) std::abort();
        return w;
    }();
    return *window;
}

void GpuTest::SetUp()
{
    std::string error;
    // BREEZE_GL_DEBUG=1 prints what the driver complains about.
    const bool debug = std::getenv("BREEZE_GL_DEBUG") != nullptr;
    // A failed assertion returns from SetUp here, so the shader manager is not initialised without
    // a device; gtest then skips the test body but still runs TearDown.
    ASSERT_TRUE(GetDirect3D()->Init(SharedWindow(), 1280, 720, debug, error)) << error;
    GetShaderManager()->Init();
}

void GpuTest::TearDown()
{
    // Reverse order of SetUp: the shader manager goes while the device still exists.
    GetShaderManager()->Release();
    GetDirect3D()->Release();
}

void GpuTest::Clear(Rgba colour, float depth)
{
    const float rgba[4] = {colour[0] / 255.0f, colour[1] / 255.0f, colour[2] / 255.0f,
                           colour[3] / 255.0f};
    D3d().ClearRenderTarget(rgba);
    D3d().ClearDepthStencil(depth, 0);
}

void GpuTest::ReadScreen() { ASSERT_TRUE(D3d().ReadBackBuffer(m_screen, m_width, m_height)); }

Rgba GpuTest::Pixel(int x, int y) const
{
    // Rows are tightly packed, four bytes a pixel: (640, 360) on a 1280 wide screen starts at byte
    // (360 * 1280 + 640) * 4 = 1845760.
    const uint8_t* p = &m_screen[(static_cast<size_t>(y) * m_width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

GpuTest::Box GpuTest::BoundsOfPixelsOtherThan(Rgba colour) const
{
    // Starts inside out, so the first differing pixel sets each side. If none differs, the result
    // stays {m_width, m_height, 0, 0}, not an all-zero box.
    Box box{m_width, m_height, 0, 0};
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x) {
            if (Pixel(x, y) == colour) continue;
            box.left = std::min(box.left, x);
            box.top = std::min(box.top, y);
            box.right = std::max(box.right, x + 1);
            box.bottom = std::max(box.bottom, y + 1);
        }
    return box;
}

void GpuTest::UseIdentityCamera()
{
    Shaders().SetView(float4x4::Identity());
    Shaders().SetProjection(float4x4::Identity());
    // The setters only change the CPU copy; this uploads it.
    Shaders().WriteCamera();
}

std::array<FwEffectVertex, 4> GpuTest::EffectQuad(float half, float z, float4 colour)
{
    return {{{{-half, -half, z}, {0, 1}, colour},
             {{-half, half, z}, {0, 0}, colour},
             {{half, -half, z}, {1, 1}, colour},
             {{half, half, z}, {1, 0}, colour}}};
}

void GpuTest::DrawEffect(const std::array<FwEffectVertex, 4>& quad, const FwTexture* texture,
                         const float4x4& world)
{
    FwEffectShader& effect = Shaders().m_effectShader;
    effect.SetToDevice();
    effect.SetWorldMatrix(world);
    effect.WriteObject();
    Context().SetShaderResource(0, texture ? texture->m_srv : nullptr);
    D3d().DrawVertices(FwGpuTopology::TriangleStrip, 4, quad.data(), sizeof(FwEffectVertex));
}

std::shared_ptr<FwTexture> MakeTexture(int width, int height, const std::vector<uint8_t>& rgba)
{
    FwGpuSubresourceData data;
    data.data = rgba.data();
    data.rowPitch = static_cast<uint32_t>(width) * 4;
    auto texture = std::make_shared<FwTexture>();
    EXPECT_TRUE(texture->Create(width, height, FwGpuFormat::Rgba8Unorm, 1, &data));
    return texture;
}

std::shared_ptr<FwTexture> MakeFloatTexel(float r, float g, float b, float a)
{
    const float texel[4] = {r, g, b, a};
    FwGpuSubresourceData data;
    // The row pitch is not set, as there is just one row.
    data.data = texel;
    auto texture = std::make_shared<FwTexture>();
    EXPECT_TRUE(texture->Create(1, 1, FwGpuFormat::Rgba32Float, 1, &data));
    return texture;
}

std::string TempPath(const std::string& name) { return testing::TempDir() + "gfx_" + name; }

::testing::AssertionResult Near(Rgba actual, Rgba expected, int tolerance)
{
    for (int i = 0; i < 4; ++i)
        if (std::abs(actual[i] - expected[i]) > tolerance) {
            std::ostringstream os;
            PrintTo(actual, &os);
            os << " is not within " << tolerance << " of ";
            PrintTo(expected, &os);
            return ::testing::AssertionFailure() << os.str();
        }
    return ::testing::AssertionSuccess();
}

}  // namespace fw::test
