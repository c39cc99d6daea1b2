/*
 * Turns a UTF-8 string into a coverage mask in two passes. Render first rasterises each code point
 * with FreeType and keeps the bitmaps with their positions relative to the pen origin, then adds
 * them into one mask cut to the bounding box of the ink. RenderFitting repeats that at shrinking
 * sizes until the result fits a box.
 */
#include "tools/content/TextRenderer.h"

#include <ft2build.h>

#include "tools/content/FontFace.h"
#include FT_FREETYPE_H

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "tools/content/FontFace.h"

namespace tools {

namespace {

struct Glyph {
    int x = 0, y = 0;  // top-left of the bitmap relative to the pen origin on the baseline
    Mask bitmap;
};

// Decodes UTF-8 into code points; malformed bytes become '?'.
std::vector<uint32_t> CodePoints(const std::string& s)
{
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = s[i];
        // The top bits of the lead byte give the number of continuation bytes: 0xC3 >> 5 is 6, so
        // one follows. A stray 0x80 matches no case and gives -1.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + extra >= s.size()) {
            out.push_back('?');
            ++i;
            continue;
        }
        // The mask keeps the payload bits of the lead byte. For C3 A9, 0xC3 & 0x1F is 3, and (3 <<
        // 6) | 0x29 gives 0xE9.
        uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

}  // namespace

std::string FontDirectory() { return "/usr/share/fonts/truetype/dejavu/"; }

Mask TextRenderer::Render(const std::string& text, const TextStyle& style, int* baseline)
{
    FontFace face(FontDirectory() + style.font);
    FT_Face f = face.Get();
    if (!f) return {};
    FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(std::lround(style.pixelSize)));
    std::vector<Glyph> glyphs;
    float pen = 0;
    FT_UInt previous = 0;
    int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
    for (uint32_t cp : CodePoints(text)) {
        FT_UInt index = FT_Get_Char_Index(f, cp);
        // Index 0 is FreeType's missing glyph, so the first letter and the neighbours of a missing
        // one get no kerning.
        if (previous && index && FT_HAS_KERNING(f)) {
            FT_Vector k;
            FT_Get_Kerning(f, previous, index, FT_KERNING_DEFAULT, &k);
            // Kerning and advances come in 1/64 pixel; the pen stays a float so that fractions add
            // up instead of being rounded per letter.
            pen += k.x / 64.0f;
        }
        previous = index;
        if (FT_Load_Glyph(f, index, FT_LOAD_DEFAULT) != 0) continue;
        if (FT_Render_Glyph(f->glyph, FT_RENDER_MODE_NORMAL) != 0) continue;
        const FT_Bitmap& bm = f->glyph->bitmap;
        Glyph g;
        g.x = static_cast<int>(std::lround(pen)) + f->glyph->bitmap_left;
        // FreeType measures bitmap_top upwards from the baseline while mask rows grow downwards,
        // hence the sign.
        g.y = -f->glyph->bitmap_top;
        g.bitmap = Mask(static_cast<int>(bm.width), static_cast<int>(bm.rows));
        for (unsigned y = 0; y < bm.rows; ++y)
            for (unsigned x = 0; x < bm.width; ++x)
                g.bitmap.Ref(x, y) = bm.buffer[y * bm.pitch + x] / 255.0f;
        // A space has an empty bitmap: it moves the pen but must not widen the ink box.
        if (bm.width > 0 && bm.rows > 0) {
            minX = std::min(minX, g.x);
            minY = std::min(minY, g.y);
            maxX = std::max(maxX, g.x + static_cast<int>(bm.width));
            maxY = std::max(maxY, g.y + static_cast<int>(bm.rows));
        }
        pen += f->glyph->advance.x / 64.0f + style.letterSpacing;
        glyphs.push_back(std::move(g));
    }
    // With no ink the limits still hold their start values, so minX is above maxX; *baseline is
    // left untouched.
    if (minX > maxX) return {};
    Mask out(maxX - minX, maxY - minY);
    for (const auto& g : glyphs)
        for (int y = 0; y < g.bitmap.height; ++y)
            for (int x = 0; x < g.bitmap.width; ++x) {
                float& v = out.Ref(g.x - minX + x, g.y - minY + y);
                // Neighbouring glyphs may overlap, so coverage is summed and capped at 1.
                v = std::min(1.0f, v + g.bitmap.At(x, y));
            }
    if (baseline) *baseline = -minY;
    return out;
}

Mask TextRenderer::RenderFitting(const std::string& text, TextStyle style, int w, int h)
{
    // Each round takes off 5 percent and rounds down: 48, 45, 42 and so on. Rounding down makes
    // sizes above 8 strictly shrink, so the loop ends; at 8 or less the mask is returned even if
    // it is too large.
    for (;;) {
        Mask m = Render(text, style);
        if ((m.width <= w && m.height <= h) || style.pixelSize <= 8) return m;
        style.pixelSize = std::floor(style.pixelSize * 0.95f);
    }
}

}  // namespace tools
