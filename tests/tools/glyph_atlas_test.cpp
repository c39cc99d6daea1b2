// The menus' glyph atlas as build-data writes it, read back by the game's own metrics reader.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/menus/C_MenuText.h"

namespace {

namespace fs = std::filesystem;

// Filled once by SetUpTestSuite and only read by the tests. An empty rgba marks a failed build or
// an undecodable image.
struct Atlas {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    std::string metricsText;
    fw::C_GlyphMetrics metrics;
    std::vector<std::string> warnings;
    bool clean = false;

    const unsigned char* Texel(int x, int y) const
    {
        // Rows are stored top to bottom at four bytes a texel: with a width of 512, texel (3, 2)
        // starts at byte (2 * 512 + 3) * 4 = 4108. There is no bounds check, so callers must pass
        // coordinates inside the image.
        return &rgba[(static_cast<size_t>(y) * width + x) * 4];
    }
};

class GlyphAtlasTest : public testing::Test {
protected:
    // One build per process: CTest runs each test as a process of its own, in parallel.
    static void SetUpTestSuite()
    {
        // The process id keeps tests running in parallel from writing into, or removing, each
        // other's output.
        const fs::path dir = fs::temp_directory_path() / ("bz_glyphs_" + std::to_string(getpid()));
        const std::string command = BREEZE_BINARY_DIR "/breeze-tool build-data --content " +
                                    std::string(BREEZE_SOURCE_DIR) + "/content --out " +
                                    (dir / "Data").string() + " > /dev/null";
        Atlas& a = Get();
        if (std::system(command.c_str()) == 0) {
            const fs::path text = dir / "Data/Texture/Text";
            int channels = 0;
            // The final 4 forces RGBA whatever the file stores, which Texel's stride relies on;
            // channels only receives the file's own count.
            if (unsigned char* data =
                    stbi_load((text / "Glyphs.png").c_str(), &a.width, &a.height, &channels, 4)) {
                a.rgba.assign(data, data + static_cast<size_t>(a.width) * a.height * 4);
                stbi_image_free(data);
            }
            std::ifstream in(text / "Glyphs.txt", std::ios::binary);
            std::stringstream s;
            s << in.rdbuf();
            a.metricsText = s.str();
            // Must follow the decode, since the parser is given the image's real size.
            a.clean =
                fw::ParseGlyphMetrics(a.metricsText, a.width, a.height, a.metrics, a.warnings);
        }
        // Runs after a failed build too; by now everything the tests need is in memory.
        fs::remove_all(dir);
    }

    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so Texel never indexes an empty
        // vector.
        ASSERT_FALSE(Get().rgba.empty()) << "build-data wrote no readable Glyphs.png";
    }

    static Atlas& Get()
    {
        static Atlas atlas;
        return atlas;
    }
};

TEST_F(GlyphAtlasTest, EveryMenuCharacterIsThereAndTheMetricsReadBackWhole)
{
    const Atlas& a = Get();
    EXPECT_TRUE(a.clean) << (a.warnings.empty() ? "" : a.warnings.front());
    EXPECT_EQ(a.width, 512);
    EXPECT_LT(a.height, 1024);
    std::vector<uint32_t> wanted = {0x00D7, 0x25C0, 0x25B6, 0x25B2, 0x25BC};
    for (uint32_t c = 32; c <= 126; ++c) wanted.push_back(c);
    for (uint32_t code : wanted) {
        const fw::C_Glyph* g = a.metrics.Find(code);
        ASSERT_NE(g, nullptr) << "U+" << std::hex << code;
        EXPECT_GT(g->advance, 0) << code;
        // Only the space has no ink.
        EXPECT_EQ(g->width > 0 && g->height > 0, code != ' ') << code;
    }
    // One glyph a line after the comments and the line height: nothing was dropped.
    size_t lines = 0;
    // Counted from the raw text, independently of the parser, so a glyph line it rejected shows up
    // as a difference in the totals.
    std::istringstream in(a.metricsText);
    for (std::string line; std::getline(in, line);)
        lines += !line.empty() && line[0] != '#' && line.rfind("line ", 0) != 0;
    EXPECT_EQ(a.metrics.glyphs.size(), lines);
    // Five symbols and the 95 codes from 32 to 126 make 100.
    EXPECT_EQ(a.metrics.glyphs.size(), wanted.size());
    // A line of DejaVu at about 44 pixels, with the capitals above the baseline.
    EXPECT_NEAR(a.metrics.lineHeight, 52, 4);
    // Not null: 'H' is among the wanted codes, and the loop above ends the test if one is missing.
    const fw::C_Glyph* h = a.metrics.Find('H');
    EXPECT_LT(a.metrics.baseline, a.metrics.lineHeight);
    EXPECT_LT(h->offsetY, -30);
}

TEST_F(GlyphAtlasTest, GlyphsKeepApartSoFilteringNeverBleedsANeighbourIn)
{
    const Atlas& a = Get();
    const auto& glyphs = a.metrics.glyphs;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const fw::C_Glyph& g = glyphs[i];
        // The space has no rectangle, so the ink check below would fail for it.
        if (g.width == 0) continue;
        for (size_t j = i + 1; j < glyphs.size(); ++j) {
            const fw::C_Glyph& o = glyphs[j];
            // The far edge is exclusive: a glyph at x 10 with width 20 covers 10 to 29, so a
            // neighbour at 30 passes here. The ring check below is what demands a gap.
            const bool apart = o.width == 0 || o.x >= g.x + g.width || g.x >= o.x + o.width ||
                               o.y >= g.y + g.height || g.y >= o.y + o.height;
            EXPECT_TRUE(apart) << g.code << " overlaps " << o.code;
        }
        // Bilinear filtering reads one texel past the rectangle; the sampler wraps.
        int inked = 0;
        for (int y = g.y - 1; y <= g.y + g.height; ++y)
            for (int x = g.x - 1; x <= g.x + g.width; ++x) {
                const bool ring = x < g.x || y < g.y || x == g.x + g.width || y == g.y + g.height;
                // Adding the size first keeps the remainder from going negative: in a 512 wide
                // atlas, x = -1 reads column 511 and x = 512 reads column 0.
                const unsigned char alpha =
                    a.Texel((x + a.width) % a.width, (y + a.height) % a.height)[3];
                if (ring)
                    EXPECT_EQ(alpha, 0) << "beside " << g.code << " at " << x << "," << y;
                else
                    inked += alpha > 0;
            }
        EXPECT_GT(inked, 0) << g.code;
    }
}

TEST_F(GlyphAtlasTest, LettersWearTheStageNamesFillOutlineAndShadow)
{
    const Atlas& a = Get();
    const fw::C_Glyph* g = a.metrics.Find('H');
    ASSERT_NE(g, nullptr);
    int fill = 0, navy = 0, shadowBelow = 0;
    for (int y = g->y; y < g->y + g->height; ++y)
        for (int x = g->x; x < g->x + g->width; ++x) {
            const unsigned char* t = a.Texel(x, y);
            // Only nearly opaque texels reach the colour counts below. The shadow count is a net
            // one: dark texels below the middle row add one and the others subtract one, so a halo
            // spread evenly around the letter cancels out.
            if (t[3] < 250) {
                // The soft shadow: dark, part transparent, and only under the letter.
                if (t[3] > 20 && t[2] < 60) shadowBelow += y > g->y + g->height / 2 ? 1 : -1;
                continue;
            }
            fill += t[0] > 200 && t[1] > 230 && t[2] > 240;
            // The bytes promote to int, so the differences can be negative before abs; red, for
            // example, passes from 12 to 34.
            navy += std::abs(t[0] - 0x17) < 12 && std::abs(t[1] - 0x32) < 12 &&
                    std::abs(t[2] - 0x4d) < 12;
        }
    EXPECT_GT(fill, 300);
    EXPECT_GT(navy, 300);
    EXPECT_GT(shadowBelow, 20);
}

}  // namespace
