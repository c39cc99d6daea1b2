// The orbit camera, turned by the mouse motion the input module reports.
#include <gtest/gtest.h>

#include <cmath>

#include "app/C_Camera.h"
#include "graphics/FwShaderManager.h"
#include "platform/FwInput.h"
#include "tests/MatrixExpect.h"
#include "tests/game/TestModels.h"

using namespace fw;
using namespace fw::test;

namespace {

class CameraTest : public testing::Test {
protected:
    // GetInput() hands each test the same module, so it is reset on both sides to keep one test's
    // motion out of the next.
    void SetUp() override { GetInput().Reset(); }
    void TearDown() override { GetInput().Reset(); }

    // One frame: the mouse moves, the camera looks, then it is placed around the rig.
    void Frame(int dx, int dy)
    {
        GetInput().SetState(FwInputState::Holding({}, dx, dy));
        camera.MouseLook();
        camera.Place(player, *stage, kIdentity);
        camera.Apply();
    }

    const float4x4 kIdentity;
    float4x4 player = float4x4::Translation(4, 1, -3);
    FwModel open;  // nothing to bump into
    // A pointer, so a test can swap in a wall and still go through Frame; the model must outlive
    // that call.
    const FwModel* stage = &open;
    C_Camera camera;
};

TEST_F(CameraTest, StartsFifteenBehindTheRigLookingAlongZ)
{
    Frame(0, 0);
    // The camera aims 2 above the rig's origin (y 1 + 2 = 3) and sits 15 back along z (-3 - 15 =
    // -18). Unturned, the view matrix's last row is simply the eye negated.
    ExpectNear(camera.GetEye(), {4, 3, -18});
    ExpectNear(camera.GetTarget(), {4, 3, -3});
    const CbCamera& block = GetShaderManager()->CameraBlock().Data();
    ExpectRows(block.g_mV, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {-4, -3, 18, 1}});
    ExpectNear(block.g_CamPos, {4, 3, -18}, 1e-4f);
    // Depth scale for a near plane at 0.01 and a far one at 1500: z = 0.01 lands on 0 and z = 1500
    // on 1. The 1.7320508 is 1 / tan(30 degrees), a 60 degree vertical view, divided by 16:9 for
    // x.
    const float q = 1500.0f / (1500.0f - 0.01f);
    ExpectRows(block.g_mP, {{1.7320508f / 1.7777778f, 0, 0, 0},
                            {0, 1.7320508f, 0, 0},
                            {0, 0, q, 1},
                            {0, 0, -0.01f * q, 0}});
}

TEST_F(CameraTest, MouseTurnsAQuarterDegreePerPixelAndClampsThePitch)
{
    Frame(360, 40);  // right 90 degrees, down 10 degrees (the eye rises)
    EXPECT_FLOAT_EQ(camera.GetYaw(), 90.0f);
    EXPECT_FLOAT_EQ(camera.GetPitch(), 10.0f);
    const float c = std::cos(10 * kDegToRad) * 15, s = std::sin(10 * kDegToRad) * 15;
    ExpectNear(camera.GetEye(), {4 - c, 3 + s, -3}, 1e-4f);

    // 10000 pixels ask for 2500 degrees, so each push runs into its limit: 75 one way, -20 the
    // other.
    Frame(0, 10000);
    EXPECT_EQ(camera.GetPitch(), 75.0f);
    Frame(0, -10000);
    EXPECT_EQ(camera.GetPitch(), -20.0f);
    // Yaw keeps counting past a whole turn.
    for (int i = 0; i < 4; ++i) Frame(720, 0);
    // Four frames of 720 pixels add 180 degrees each to the 90 already there.
    EXPECT_FLOAT_EQ(camera.GetYaw(), 90.0f + 720.0f);
}

TEST_F(CameraTest, AWallBehindTheHeadPullsTheEyeInFrontOfIt)
{
    struct Case {
        float wallBehindHead;
        float eyeBehindHead;
    } cases[] = {{5.0f, 4.9f}, {0.05f, -0.05f}, {15.0f, 14.9f}, {15.5f, 15.0f}};
    // The eye stops 0.1 in front of the wall, even when that puts it ahead of the head (0.05 - 0.1
    // = -0.05). A wall at 15.5 is out of reach and leaves the full 15. One camera serves all
    // cases, so the eye must also spring back out within a single frame.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wallBehindHead);
        const FwModel wall = MakeModel({Wall(-3 - c.wallBehindHead)});
        stage = &wall;
        Frame(0, 0);
        ExpectNear(camera.GetEye(), {4, 3, -3 - c.eyeBehindHead}, 1e-4f);
    }
}

TEST_F(CameraTest, PinnedTargetIgnoresTheMouseAndPinsLastOneFrame)
{
    Frame(0, 0);
    for (int i = 0; i < 5; ++i) {
        // Both pins are set anew on each pass because Place uses them for one frame only.
        camera.SetTarget({0, 0, 50});
        camera.SetEye({0, 10, 0});
        camera.Place(player, *stage, kIdentity);
        ExpectNear(camera.GetEye(), {0, 10, 0});
        ExpectNear(camera.GetTarget(), {0, 0, 50});
        GetInput().SetState(FwInputState::Holding({}, 400, 400));
        camera.MouseLook();  // the motion of a pinned frame is dropped
        EXPECT_EQ(camera.GetYaw(), 0.0f);
        EXPECT_EQ(camera.GetPitch(), 0.0f);
    }
    // Had the five dropped motions been stored, yaw would be 501 here instead of 4 / 4 = 1.
    Frame(4, 0);  // free again: only this frame's motion counts
    EXPECT_FLOAT_EQ(camera.GetYaw(), 1.0f);
    ExpectNear(camera.GetTarget(), {4, 3, -3});
}

TEST_F(CameraTest, WithoutFocusTheCameraDoesNotTurn)
{
    GetInput().OnFocusChanged(false);
    Frame(400, 40);
    EXPECT_EQ(camera.GetYaw(), 0.0f);
    GetInput().OnFocusChanged(true);
    // Only these 40 pixels count; motion saved up while unfocused would make it 110.
    Frame(40, 0);
    EXPECT_FLOAT_EQ(camera.GetYaw(), 10.0f);
}

// Not a CameraTest: the fixture's own camera member would keep the pointer captured after the
// inner one is gone.
TEST(CameraPointer, IsCapturedOnlyWhileACameraLives)
{
    GetInput().Reset();
    {
        C_Camera camera;
        EXPECT_TRUE(GetInput().PointerCaptured());
    }
    EXPECT_FALSE(GetInput().PointerCaptured());
}

}  // namespace
