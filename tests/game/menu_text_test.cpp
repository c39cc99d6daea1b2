// The menus' lettering: the glyph metrics as the game reads them, damaged or whole, and the
// text as the sprite layer draws it.
#include <gtest/gtest.h>
#include <stb_image_write.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "game/menus/C_MenuText.h"
#include "graphics/FwShaderManager.h"
#include "platform/FwPath.h"
#include "tests/game/GameData.h"
#include "tests/game/HeadlessGpu.h"

using namespace fw;
using namespace fw::test;

namespace {

namespace fs = std::filesystem;

const std::string kTextFolder = "Texture/Text";
const std::string kUnknown = "\xE4\xB8\x80";  // U+4E00, not in the atlas

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A data folder of the test's own holding the built atlas and a metrics file the test writes.
class MenuTextTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_root = fs::temp_directory_path() /
                 ("bz_menu_text_" + std::to_string(::getpid()) + "_" +
                  testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_root);
        fs::create_directories(m_root / kTextFolder);
        const fs::path built = fs::path(GameDataRoot()) / "Data" / kTextFolder;
        fs::copy_file(built / "Glyphs.png", m_root / kTextFolder / "Glyphs.png");
        m_metrics = ReadText(built / "Glyphs.txt");
        WriteMetrics(m_metrics);
        FwDataFolder() = m_root.string();
    }
    void TearDown() override
    {
        FwDataFolder().clear();
        fs::remove_all(m_root);
    }
    void WriteMetrics(const std::string& text)
    {
        std::ofstream(m_root / kTextFolder / "Glyphs.txt", std::ios::binary) << text;
    }
    // What the screen shows of text drawn on a cleared picture, top row first.
    std::vector<uint8_t> Render(const std::function<void()>& draw, const float clear[4])
    {
        GetDirect3D()->ClearRenderTarget(clear);
        GetDirect3D()->ClearDepthStencil(1, 0);
        draw();
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        EXPECT_TRUE(GetDirect3D()->ReadBackBuffer(rgba, w, h));
        EXPECT_EQ(w, 1280);
        EXPECT_EQ(h, 720);
        return rgba;
    }
    struct Box {
        int left = 1280, top = 720, right = 0, bottom = 0;
    };
    // The pixels that differ from the cleared colour.
    static Box Ink(const std::vector<uint8_t>& rgba, const float clear[4])
    {
        Box box;
        for (int y = 0; y < 720; ++y)
            for (int x = 0; x < 1280; ++x) {
                const uint8_t* p = &rgba[(static_cast<size_t>(y) * 1280 + x) * 4];
                bool same = true;
                for (int k = 0; k < 3; ++k) same = same && std::abs(p[k] - clear[k] * 255) < 2;
                if (same) continue;
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
            }
        return box;
    }
    static uint64_t DrawsOf(const C_MenuText& text, const std::string& utf8)
    {
        const uint64_t before = HeadlessGpu::Draws();
        text.Draw(utf8, 0, 0, 40, {1, 1, 1, 1}, 0.5f);
        return HeadlessGpu::Draws() - before;
    }

    HeadlessGpu m_gpu;
    fs::path m_root;
    std::string m_metrics;
};

TEST_F(MenuTextTest, ADamagedLineCostsOnlyItselfAndIsNamed)
{
    C_MenuText whole;
    ASSERT_TRUE(whole.Load()) << whole.Warnings().front();
    const std::vector<C_Glyph>& good = whole.Metrics().glyphs;
    const int badLine = static_cast<int>(std::count(m_metrics.begin(), m_metrics.end(), '\n')) + 1;
    // Each appended to the whole file; the code is one the atlas lacks unless said.
    const std::string cases[] = {
        "19968 1 1 10 10 0 -40",              // too few numbers
        "19968 1 1 10 10 0 -40 20 5",         // too many
        "19968 1 1 10 10 0 -40 2x",           // not a number
        "19968 1.5 1 10 10 0 -40 20",         // not whole
        "19968 500 1 13 10 0 -40 20",         // past the atlas's right edge
        "19968 1 1 10 100000 0 -40 20",       // past its bottom
        "19968 -1 1 10 10 0 -40 20",          // before its left edge
        "19968 1 1 -10 10 0 -40 20",          // a negative size
        "19968 1 1 10 10 0 -40 99999999999",  // too large to read
        "19968 1 1 10 10 0 -40 -5",           // going backwards
        "1114112 1 1 10 10 0 -40 20",         // past Unicode
        std::string("\xFF\xFE\0junk", 7),     // not text
        "65 1 1 10 10 0 -40 99",              // a second A
        "line 60 30",                         // a second line height
    };
    for (const std::string& bad : cases) {
        SCOPED_TRACE(bad);
        WriteMetrics(m_metrics + bad + "\n");
        C_MenuText text;
        EXPECT_FALSE(text.Load());
        ASSERT_EQ(text.Warnings().size(), 1u);
        EXPECT_NE(text.Warnings()[0].find(":" + std::to_string(badLine) + ":"), std::string::npos)
            << text.Warnings()[0];
        const C_GlyphMetrics& m = text.Metrics();
        EXPECT_EQ(m.lineHeight, whole.Metrics().lineHeight);
        ASSERT_EQ(m.glyphs.size(), good.size());
        for (size_t i = 0; i < good.size(); ++i)
            EXPECT_TRUE(m.glyphs[i].code == good[i].code && m.glyphs[i].x == good[i].x &&
                        m.glyphs[i].advance == good[i].advance)
                << good[i].code;
        // The good glyphs still draw.
        EXPECT_EQ(DrawsOf(text, "A" + kUnknown + "B"), 2u);
    }
}

TEST_F(MenuTextTest, WithoutTheAtlasOrALineHeightNothingDraws)
{
    // The glyph lines, each after a line break.
    const std::string glyphsOnly =
        m_metrics.substr(m_metrics.find('\n', m_metrics.find("\nline ") + 1));
    struct Case {
        const char* name;
        bool metricsFile;
        std::string metrics;
        bool atlas;
    };
    const Case cases[] = {
        {"no metrics file", false, "", true},
        {"an empty metrics file", true, "", true},
        {"no line height", true, glyphsOnly, true},
        {"a line of no height", true, "line 0 0" + glyphsOnly, true},
        {"a baseline below the line", true, "line 52 60" + glyphsOnly, true},
        {"no atlas", true, m_metrics, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(m_root / kTextFolder / "Glyphs.txt");
        if (c.metricsFile) WriteMetrics(c.metrics);
        if (!c.atlas) fs::remove(m_root / kTextFolder / "Glyphs.png");
        C_MenuText text;
        EXPECT_FALSE(text.Load());
        EXPECT_FALSE(text.Usable());
        EXPECT_FALSE(text.Warnings().empty());
        EXPECT_EQ(DrawsOf(text, "Resume"), 0u);
        EXPECT_EQ(text.Width("Resume", 40), 0.0f);
    }
    // A file saved with Windows line ends is whole.
    std::string crlf;
    for (char c : m_metrics) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    WriteMetrics(crlf);
    fs::copy_file(fs::path(GameDataRoot()) / "Data" / kTextFolder / "Glyphs.png",
                  m_root / kTextFolder / "Glyphs.png");
    C_MenuText text;
    EXPECT_TRUE(text.Load());
    EXPECT_EQ(DrawsOf(text, "Re sume"), 6u) << "a space has nothing to draw";
}

TEST_F(MenuTextTest, WidthsScaleWithTheHeightAndSkipBadBytes)
{
    C_MenuText text;
    ASSERT_TRUE(text.Load());
    EXPECT_EQ(text.Width("", 40), 0.0f);
    const float w = text.Width("Resume", 30);
    EXPECT_GT(w, 60.0f);
    EXPECT_FLOAT_EQ(text.Width("Resume", 60), 2 * w);
    EXPECT_FLOAT_EQ(text.Width("Resume", 45), 1.5f * w);
    EXPECT_FLOAT_EQ(text.Width("Res", 30) + text.Width("ume", 30), w);
    // Unknown characters take a space's room; bytes that are not UTF-8 take none.
    EXPECT_FLOAT_EQ(text.Width("A" + kUnknown + "B", 40), text.Width("A B", 40));
    const char* damaged[] = {
        "A\xFF"
        "B",  // never a UTF-8 byte
        "A\x80"
        "B",  // a lone continuation
        "A\xC0\xAF"
        "B",  // an overlong '/'
        "A\xED\xA0\x80"
        "B",  // a surrogate
        "A\xF4\x90\x80\x80"
        "B",  // past Unicode
        "A\xE2\x96"
        "B",  // a sequence cut short
    };
    for (const char* s : damaged) EXPECT_FLOAT_EQ(text.Width(s, 40), text.Width("AB", 40)) << s;
    EXPECT_FLOAT_EQ(text.Width("A\xE2\x96", 40), text.Width("A", 40));
    EXPECT_GT(text.Width("\xC3\x97", 40), 0.0f);  // ×
}

TEST_F(MenuTextTest, AlignMovesTheLineByItsWidthAndYIsItsMiddle)
{
    C_MenuText text;
    ASSERT_TRUE(text.Load());
    const float grey[4] = {0.5f, 0.5f, 0.5f, 1};
    const float height = 48, y = 100;
    const float width = text.Width("Resume", height);
    Box at[3];
    for (int k = 0; k < 3; ++k) {
        const float align = k * 0.5f;
        const uint64_t before = HeadlessGpu::Draws();
        at[k] = Ink(Render(
                        [&] {
                            text.Draw("Resume", 0, y, height, {1, 1, 1, 1}, align);
                        },
                        grey),
                    grey);
        EXPECT_EQ(HeadlessGpu::Draws() - before, 6u) << "one draw a glyph";
        EXPECT_NEAR(at[k].left, at[0].left - align * width, 1.0) << align;
        EXPECT_NEAR(at[k].right, at[0].right - align * width, 1.0) << align;
    }
    // The ink is the line's width give or take its outline, and spans its height about y.
    EXPECT_NEAR(at[0].left, 640, 6);
    EXPECT_NEAR(at[0].right - at[0].left, width, 12);
    const float middle = (at[0].top + at[0].bottom) * 0.5f;
    EXPECT_NEAR(middle, 360 - y, 0.1f * height);
    EXPECT_LT(at[0].bottom - at[0].top, height * 1.3f);
    EXPECT_FALSE(GetShaderManager()->m_spriteShader.Begun());
}

TEST_F(MenuTextTest, TheColourTintsTheLetteringAndACallersBeginIsKept)
{
    C_MenuText text;
    ASSERT_TRUE(text.Load());
    const float black[4] = {0, 0, 0, 1};
    FwSpriteShader& sprite = GetShaderManager()->m_spriteShader;
    const std::vector<uint8_t> rgba = Render(
        [&] {
            sprite.Begin(true, true);
            text.Draw("PAUSED", 0, 0, 64, {1, 0, 0, 1}, 0.5f);
            EXPECT_TRUE(sprite.Begun());
            sprite.End();
        },
        black);
    int red = 0, other = 0;
    for (size_t i = 0; i < rgba.size(); i += 4) {
        red += rgba[i] > 200;
        other += rgba[i + 1] > 2 || rgba[i + 2] > 2;
    }
    EXPECT_GT(red, 500);
    EXPECT_EQ(other, 0);
}

// BREEZE_MENU_TEXT_PNG=<file> keeps the picture to look at.
TEST_F(MenuTextTest, MenuWordsShowTheirFillAndOutlineAtEverySize)
{
    C_MenuText text;
    ASSERT_TRUE(text.Load());
    const float grey[4] = {0.45f, 0.47f, 0.5f, 1};
    const std::vector<uint8_t> rgba = Render(
        [&] {
            text.Draw("PAUSED", 0, 250, 64, {1, 1, 1, 1}, 0.5f);
            text.Draw("Resume", 0, 170, 40, {1, 1, 1, 1}, 0.5f);
            text.Draw("Music volume  \xE2\x97\x80 100% \xE2\x96\xB6", -560, 90, 34, {1, 1, 1, 1},
                      0);
            text.Draw(
                "Mouse sensitivity \xC3\x97"
                "1.00",
                560, 30, 34, {1, 1, 1, 1}, 1);
            text.Draw("Back to the title", 0, -40, 24, {0.82f, 0.88f, 0.95f, 1}, 0.5f);
            text.Draw("Options", 0, -140, 50, {1.0f, 0.86f, 0.45f, 1}, 0.5f);
            text.Draw("Quit game  Esc", 0, -230, 30, {1, 1, 1, 1}, 0.5f);
        },
        grey);
    if (const char* path = std::getenv("BREEZE_MENU_TEXT_PNG"))
        stbi_write_png(path, 1280, 720, 4, rgba.data(), 1280 * 4);
    // Rows of the big word: its near-white fill and its navy outline.
    int fill = 0, navy = 0;
    for (int y = 70; y < 150; ++y)
        for (int x = 500; x < 780; ++x) {
            const uint8_t* p = &rgba[(static_cast<size_t>(y) * 1280 + x) * 4];
            fill += p[0] > 215 && p[1] > 235 && p[2] > 245;
            navy += p[0] < 45 && p[1] < 70 && p[2] < 100 && p[2] > p[0];
        }
    EXPECT_GT(fill, 1500);
    EXPECT_GT(navy, 1000);
}

}  // namespace
