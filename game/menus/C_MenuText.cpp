/*
 * Loads the glyph atlas and its metrics, then measures and draws UTF-8 lines from them. Load must
 * come first: it shares or decodes the atlas, whose size bounds the rectangles the parser accepts.
 * The parser keeps glyphs sorted by code so that Find can use a binary search. Width and Draw walk
 * a string with the same decoder and the same fallback for a missing glyph, so the width used for
 * alignment matches the line drawn.
 */
#include "game/menus/C_MenuText.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>

#include "graphics/FwShaderManager.h"
#include "graphics/FwTexture.h"
#include "platform/FwPath.h"

namespace fw {

namespace {

constexpr const char* kAtlasPath = "Data/Texture/Text/Glyphs.png";
constexpr const char* kMetricsPath = "Data/Texture/Text/Glyphs.txt";
// Far beyond any real glyph; keeps the pen's sums of a long line far from overflowing.
constexpr int kLargest = 4096;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// The words of a line, at most max of them; false when there are more.
bool SplitWords(std::string_view line, std::string_view* words, int max, int& count)
{
    count = 0;
    size_t i = 0;
    for (;;) {
        while (i < line.size() && IsSpace(line[i])) ++i;
        // Testing for the end before the count lets a line of exactly max words pass, even with
        // blanks after the last.
        if (i == line.size()) return true;
        if (count == max) return false;
        const size_t start = i;
        while (i < line.size() && !IsSpace(line[i])) ++i;
        words[count++] = line.substr(start, i - start);
    }
}

bool ReadInt(std::string_view word, int& value)
{
    const char* end = word.data() + word.size();
    auto [at, error] = std::from_chars(word.data(), end, value);
    // The whole word has to be a number: 12x stops at the x and is refused, and so is a value too
    // large for an int.
    return error == std::errc() && at == end;
}

// The code point at s[i], moving i past it; false (i past one byte) for a byte that does not
// start a well-formed sequence, so a damaged string loses only its bad bytes.
bool NextCodePoint(const std::string& s, size_t& i, uint32_t& code)
{
    // i moves past the lead byte before anything is checked, so a caller's loop advances even when
    // the result is false.
    const unsigned char lead = static_cast<unsigned char>(s[i++]);
    if (lead < 0x80) {
        code = lead;
        return true;
    }
    int extra;
    uint32_t smallest;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, smallest = 0x80, code = lead & 0x1Fu;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, smallest = 0x800, code = lead & 0x0Fu;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, smallest = 0x10000, code = lead & 0x07u;
    } else {
        return false;
    }
    if (s.size() - i < static_cast<size_t>(extra)) return false;
    for (int k = 0; k < extra; ++k) {
        const unsigned char next = static_cast<unsigned char>(s[i + k]);
        if ((next & 0xC0) != 0x80) return false;
        // Each continuation byte adds six low bits: E2 96 B6 starts as 2, becomes 0x96, then
        // 0x25B6.
        code = (code << 6) | (next & 0x3Fu);
    }
    // Overlong forms, surrogates and values past Unicode are not characters.
    if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += extra;
    return true;
}

}  // namespace

const C_Glyph* C_GlyphMetrics::Find(uint32_t code) const
{
    auto it = std::lower_bound(glyphs.begin(), glyphs.end(), code,
                               [](const C_Glyph& g, uint32_t c) { return g.code < c; });
    return it != glyphs.end() && it->code == code ? &*it : nullptr;
}

bool ParseGlyphMetrics(std::string_view text, int atlasWidth, int atlasHeight,
                       C_GlyphMetrics& metrics, std::vector<std::string>& warnings)
{
    metrics = {};
    bool clean = true;
    int number = 0;
    auto skip = [&](const char* why) {
        warnings.push_back("Glyphs.txt:" + std::to_string(number) + ": " + why);
        clean = false;
    };
    while (!text.empty()) {
        // The last line may lack a newline: find then gives npos, and the smaller value is the
        // rest of the text.
        const size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        ++number;
        const size_t first = line.find_first_not_of(" \t\r\v\f");
        if (first == std::string_view::npos || line[first] == '#') continue;
        std::string_view words[8];
        int count = 0;
        if (!SplitWords(line, words, 8, count)) {
            skip("too many numbers");
            continue;
        }
        if (words[0] == "line") {
            int height = 0, baseline = 0;
            if (count != 3 || !ReadInt(words[1], height) || !ReadInt(words[2], baseline) ||
                height <= 0 || height > kLargest || baseline < 0 || baseline > height)
                skip("not a line height and baseline");
            else if (metrics.lineHeight > 0)
                skip("a second line height");
            else
                metrics.lineHeight = height, metrics.baseline = baseline;
            continue;
        }
        int v[8];
        bool read = count == 8;
        for (int k = 0; read && k < 8; ++k) read = ReadInt(words[k], v[k]);
        if (!read) {
            skip("not eight whole numbers");
            continue;
        }
        const C_Glyph g{static_cast<uint32_t>(v[0]), v[1], v[2], v[3], v[4], v[5], v[6], v[7]};
        // The code is tested as the signed v[0], because a negative one has already wrapped in g.
        // The sums below are widened to 64 bits, since x and width can each be near the largest
        // int.
        if (v[0] < 0 || v[0] > 0x10FFFF) {
            skip("not a code point");
        } else if (g.x < 0 || g.y < 0 || g.width < 0 || g.height < 0 ||
                   int64_t{g.x} + g.width > atlasWidth || int64_t{g.y} + g.height > atlasHeight) {
            skip("outside the atlas");
        } else if (g.advance < 0 || g.advance > kLargest || std::abs(g.offsetX) > kLargest ||
                   std::abs(g.offsetY) > kLargest) {
            skip("out of proportion");
        } else if (metrics.Find(g.code)) {
            skip("a glyph already given");
        } else {
            // Inserting in place keeps the list sorted after each line, which the Find above needs
            // to notice a repeated code.
            auto at = std::lower_bound(metrics.glyphs.begin(), metrics.glyphs.end(), g.code,
                                       [](const C_Glyph& a, uint32_t c) { return a.code < c; });
            metrics.glyphs.insert(at, g);
        }
    }
    if (metrics.lineHeight <= 0) {
        warnings.push_back("Glyphs.txt: no line height");
        clean = false;
    }
    return clean;
}

bool C_MenuText::Load()
{
    m_metrics = {};
    m_warnings.clear();
    m_spaceAdvance = 0;
    // The title, the stage timer, the pause menu and a watched run's caption all draw from one
    // atlas: while any of them holds it, the next one shares it rather than decoding its own.
    static std::weak_ptr<FwTexture> shared;
    m_atlas = shared.lock();
    if (!m_atlas) {
        auto atlas = std::make_shared<FwTexture>();
        if (atlas->Load(kAtlasPath, false, false, false)) m_atlas = atlas;
        // Storing a null atlas after a failed load leaves nothing to share, so the next Load tries
        // the file again.
        shared = m_atlas;
    }
    if (!m_atlas) m_warnings.push_back("Glyphs.png: missing or not an image");
    std::vector<unsigned char> bytes;
    if (!FwReadWholeFile(kMetricsPath, bytes)) {
        m_warnings.push_back("Glyphs.txt: missing");
        return false;
    }
    // Without the atlas every rectangle is outside it.
    const int w = m_atlas ? static_cast<int>(m_atlas->Width()) : 0;
    const int h = m_atlas ? static_cast<int>(m_atlas->Height()) : 0;
    const bool clean = ParseGlyphMetrics(
        {reinterpret_cast<const char*>(bytes.data()), bytes.size()}, w, h, m_metrics, m_warnings);
    const C_Glyph* space = m_metrics.Find(' ');
    // Also the advance given to characters the metrics lack. With no space glyph and a line height
    // of 40 it is 10.
    m_spaceAdvance = space ? space->advance : m_metrics.lineHeight / 4;
    return clean && m_atlas;
}

int64_t C_MenuText::Advance(const std::string& utf8) const
{
    int64_t pen = 0;
    for (size_t i = 0; i < utf8.size();) {
        uint32_t code;
        if (!NextCodePoint(utf8, i, code)) continue;
        const C_Glyph* g = m_metrics.Find(code);
        pen += g ? g->advance : m_spaceAdvance;
    }
    return pen;
}

float C_MenuText::Width(const std::string& utf8, float height) const
{
    if (!Usable()) return 0;
    return static_cast<float>(Advance(utf8)) * height / static_cast<float>(m_metrics.lineHeight);
}

void C_MenuText::Draw(const std::string& utf8, float x, float y, float height, const float4& colour,
                      float align) const
{
    // The negated test refuses a height that is not a number along with zero and negative ones.
    if (!Usable() || utf8.empty() || !(height > 0)) return;
    FwSpriteShader& sprite = GetShaderManager()->m_spriteShader;
    const float scale = height / static_cast<float>(m_metrics.lineHeight);
    const float left = align != 0 ? x - align * Width(utf8, height) : x;
    // y is the line's middle and +y is up, so this goes up half a height to the line's top, then
    // down to the baseline. With a line height of 40, a baseline of 30, height 20 and y 100, the
    // scale is 0.5, the top 110 and the baseline 95.
    const float baseline = y + height * 0.5f - static_cast<float>(m_metrics.baseline) * scale;
    // Glyphs are placed in whole atlas pixels from the baseline; one transform scales the
    // line, so it lands where asked at any height.
    sprite.SetTransform(float4x4::Scale(scale, scale, 1) *
                        float4x4::Translation(left, baseline, 0));
    // When the caller has begun the layer, it is left open for what the caller draws next.
    const bool begun = sprite.Begun();
    if (!begun) sprite.Begin(true, true);
    // The pen counts unscaled atlas pixels. The limit below is 4096 * 4096 = 16777216 and a step
    // adds at most 4096, so an int holds it.
    int pen = 0;
    for (size_t i = 0; i < utf8.size();) {
        uint32_t code;
        if (!NextCodePoint(utf8, i, code)) continue;
        // Past this a line runs far off any picture, and the pen would soon overflow.
        if (pen > kLargest * kLargest) break;
        const C_Glyph* g = m_metrics.Find(code);
        if (!g) {
            pen += m_spaceAdvance;
            continue;
        }
        // A glyph without ink still moves the pen. offsetY is negated because the metrics count
        // down and the layer counts up; the origin {0, 1} anchors the rectangle by its upper-left
        // corner.
        if (g->width > 0 && g->height > 0)
            sprite.DrawTexture(m_atlas.get(), pen + g->offsetX, -g->offsetY, g->width, g->height,
                               SpriteRect{g->x, g->y, g->width, g->height}, colour, {0, 1});
        pen += g->advance;
    }
    if (!begun) sprite.End();
    sprite.SetTransform(float4x4::Identity());
}

}  // namespace fw
