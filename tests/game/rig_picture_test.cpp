// The rig as its own Draw shows it, through breeze-tool rig-preview on the first stage.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <string>

#include "tests/game/GameData.h"

namespace {

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
};

Picture Render(bool kite)
{
    const std::string out = testing::TempDir() + (kite ? "rig_open.png" : "rig_shut.png");
    const std::string command = "cd " + fw::test::GameDataRoot() +
                                " && " BREEZE_BINARY_DIR "/breeze-tool rig-preview --out " + out +
                                (kite ? " --kite" : "") + " > /dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0);
    Picture p;
    int channels = 0;
    unsigned char* data = stbi_load(out.c_str(), &p.width, &p.height, &channels, 4);
    if (data) p.rgba.assign(data, data + p.width * p.height * 4);
    stbi_image_free(data);
    return p;
}

// Pixels of the box that differ clearly between two pictures.
int ChangedPixels(const Picture& a, const Picture& b, int left, int top, int right, int bottom)
{
    int changed = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            const size_t i = (static_cast<size_t>(y) * a.width + x) * 4;
            int d = 0;
            for (int c = 0; c < 3; ++c) d += std::abs(a.rgba[i + c] - b.rgba[i + c]);
            if (d > 60) ++changed;
        }
    return changed;
}

}  // namespace

TEST(RigPicture, TheOpenKiteSpreadsAboveTheBallAndTheBallStaysPut)
{
    const Picture shut = Render(false), open = Render(true);
    ASSERT_EQ(shut.width, 1280);
    ASSERT_EQ(open.width, 1280);
    ASSERT_EQ(shut.height, 720);
    ASSERT_EQ(open.height, 720);
    // The camera looks at the rig from behind, so the kite spreads across the upper middle
    // of the picture while the ball and roller below stay where they are.
    EXPECT_GT(ChangedPixels(shut, open, 440, 180, 840, 350), 8000);
    EXPECT_LT(ChangedPixels(shut, open, 580, 400, 700, 500), 200);
}
