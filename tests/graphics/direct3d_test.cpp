/*
 * Checks that the renderer starts, fails and shuts down in good order, and that its basic drawing
 * reaches the back buffer. The start-up and shutdown tests run in child processes and report by
 * exit code, because they alter state the whole process shares. The others clear the screen, draw
 * a white sprite, read the pixels back and compare them.
 */
#include <SDL.h>

#include <cstdlib>

#include "tests/graphics/gpu_fixture.h"

namespace fw::test {
namespace {

class Direct3DTest : public GpuTest {};

TEST(Direct3DDeathTest, WithoutOpenGLInitReportsTheDeviceAndReleasesEverything)
{
    // The child runs the test program afresh instead of carrying on from a fork, so it does not
    // inherit a window or GL state from earlier tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Whether the device and factory are gone is noted before Release, so Init itself must have
    // cleaned up. The brackets around the message pin both its ends, because the pattern may
    // otherwise match just a part of the output.
    EXPECT_EXIT(
        {
            setenv("SDL_VIDEODRIVER", "dummy", 1);  // a video driver without OpenGL
            FwWindow window;
            if (!window.Create(1280, 720, "BREEZE RIG", "Window")) std::_Exit(2);
            std::string error;
            const bool ok = GetDirect3D()->Init(window, 1280, 720, false, error);
            const bool empty = !GetDirect3D()->m_device && !GetDirect3D()->m_factory;
            GetDirect3D()->Release();
            std::fprintf(stderr, "[%s]", error.c_str());
            std::_Exit(!ok && empty ? 0 : 1);
        },
        testing::ExitedWithCode(0), "\\[no OpenGL 3.3 core context\\]");
}

TEST(Direct3DDeathTest, ClosingTheWindowLeavesTheRendererAbleToShutDown)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The exit code tells how far the child came: 2 means that set-up failed, 3 that the quit
    // event did not close the window, 0 that the whole shutdown ran.
    EXPECT_EXIT(
        {
            FwWindow::SetHeadless(true);
            FwWindow window;
            std::string error;
            if (!window.Create(1280, 720, "BREEZE RIG", "Window") ||
                !GetDirect3D()->Init(window, 1280, 720, false, error))
                std::_Exit(2);
            GetShaderManager()->Init();
            auto kept = MakeTexture(1, 1, {1, 2, 3, 4});
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
            if (window.ProcessMessages() || window.IsOpen()) std::_Exit(3);
            // The loop's shutdown, then a resource dropped after the device is gone.
            GetShaderManager()->Release();
            GetDirect3D()->Release();
            window.Destroy();
            kept.reset();
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(Direct3DTest, ReadBackIsTheWholeBackBufferTopRowFirst)
{
    Clear({0, 0, 255, 255});
    auto white = MakeTexture(1, 1, {255, 255, 255, 255});
    // The upper half of the screen.
    Shaders().m_spriteShader.DrawTexture(white, 0, 0, 1280, 360, std::nullopt, float4{1, 1, 1, 1},
                                         {0.5f, 0});
    ReadScreen();
    EXPECT_EQ(m_width, 1280);
    EXPECT_EQ(m_height, 720);
    // The sprite hangs from the screen centre by the middle of its lower edge, so its 360 rows
    // reach up to row 0. A read-back with the bottom row first would give rows 360 to 720.
    EXPECT_EQ(BoundsOfPixelsOtherThan({0, 0, 255, 255}), (Box{0, 0, 1280, 360}));
    D3d().Present();  // the window shows it; nothing to see headless, but it must not disturb
    ReadScreen();
    EXPECT_EQ(Pixel(0, 0), (Rgba{255, 255, 255, 255}));
}

TEST_F(Direct3DTest, BlendModesCombineAsNamed)
{
    // Alpha gives red 255 * 0.5 = 128 and blue 128 * 0.5 = 64; Add leaves the blue at 128; Copy
    // stores even the source's alpha.
    struct Case {
        BlendMode mode;
        Rgba expected;  // half-transparent red over (0, 0, 128)
    } cases[] = {
        {BlendMode::Copy, {255, 0, 0, 128}},
        {BlendMode::Alpha, {128, 0, 64, 255}},
        {BlendMode::Add, {128, 0, 128, 255}},
    };
    auto white = MakeTexture(1, 1, {255, 255, 255, 255});
    for (const Case& c : cases) {
        Context().SetBlendState(D3d().CreateBlendState(c.mode), nullptr, 0xffffffffu);
        Clear({0, 0, 128, 255});
        Shaders().m_spriteShader.DrawTexture(white, 0, 0, 8, 8, std::nullopt, float4{1, 0, 0, 0.5f},
                                             {0.5f, 0.5f});
        ReadScreen();
        EXPECT_TRUE(Near(Pixel(640, 360), c.expected)) << static_cast<int>(c.mode);
    }
    // A value without a mode gives null, not a fallback state.
    EXPECT_EQ(D3d().CreateBlendState(static_cast<BlendMode>(3)), nullptr);
}

TEST_F(Direct3DTest, TheWhiteTextureIsOpaqueWhite)
{
    ASSERT_TRUE(D3d().m_whiteTexture && D3d().m_whiteTexture->m_srv);
    Clear({0, 0, 0, 255});
    Shaders().m_spriteShader.DrawTexture(D3d().m_whiteTexture, 0, 0, 4, 4, std::nullopt,
                                         float4{1, 1, 1, 1}, {0.5f, 0.5f});
    ReadScreen();
    EXPECT_EQ(Pixel(640, 360), (Rgba{255, 255, 255, 255}));
}

}  // namespace
}  // namespace fw::test
