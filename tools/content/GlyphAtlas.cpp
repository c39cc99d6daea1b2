#include "tools/content/GlyphAtlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

#include "tools/content/FontFace.h"
#include "tools/content/TextRenderer.h"

namespace tools {

namespace {

constexpr int kAtlasWidth = 512;
// Bilinear filtering reads one texel past a rectangle: each keeps a clear texel inside its
// edges, and one more clear texel lies between rectangles and around the atlas.
constexpr int kSpacing = 1;

// The stage names' look (StageTitleImage), grown with the size.
struct Look {
    Rgba top = {1, 1, 1, 1};
    Rgba bottom = Hex("#d9f4ff");
    Rgba outline = Hex("#17324d");
    Rgba shadow = {0.02f, 0.05f, 0.12f, 0.45f};
    float outlineWidth = 4;
    int shadowBlur = 3;
    int shadowDy = 4;
};

Look LookAt(float pixelSize)
{
    // The stage names are set at 38 pixels.
    const float k = pixelSize / 38;
    Look look;
    look.outlineWidth = std::round(4 * k * 2) / 2;
    look.shadowBlur = std::max(1, static_cast<int>(std::lround(3 * k)));
    look.shadowDy = std::max(1, static_cast<int>(std::lround(4 * k)));
    return look;
}

// One glyph drawn on its own, trimmed to the texels that are not wholly clear.
struct Baked {
    AtlasGlyph metrics;  // offsets of the trimmed picture, without the clear edge
    Image picture;
};

bool Clear(const Rgba& c) { return c.a < 0.5f / 255; }

Baked Bake(FT_Face face, uint32_t code, const Look& look, int ascent, int descent)
{
    Baked out;
    out.metrics.code = code;
    const FT_GlyphSlot slot = face->glyph;
    out.metrics.advance = static_cast<int>(std::lround(slot->advance.x / 64.0));
    const FT_Bitmap& bm = slot->bitmap;
    Mask ink(static_cast<int>(bm.width), static_cast<int>(bm.rows));
    for (unsigned y = 0; y < bm.rows; ++y)
        for (unsigned x = 0; x < bm.width; ++x)
            ink.Ref(x, y) = bm.buffer[y * bm.pitch + x] / 255.0f;
    if (ink.width == 0 || ink.height == 0) return out;

    // Glyphs are drawn one by one, each over the one before: side bearings of half an
    // outline keep a letter's outline off its neighbour's fill.
    int left = slot->bitmap_left;
    const int bearing = static_cast<int>(std::ceil((look.outlineWidth + 0.5f) / 2));
    const int shift = std::max(0, bearing - left);
    left += shift;
    out.metrics.advance += shift;
    out.metrics.advance += std::max(0, bearing - (out.metrics.advance - left - ink.width));

    // Room for the outline and the whole tail of the blurred shadow.
    const int pad = static_cast<int>(std::ceil(look.outlineWidth)) + 3 * look.shadowBlur + 2;
    const Mask fill = Padded(ink, pad);
    const Mask outline = Dilate(fill, look.outlineWidth);
    const Mask shadow = Blur(outline, look.shadowBlur);
    const int originX = left - pad, originY = -slot->bitmap_top - pad;
    // Clear texels take the shadow's colour, so filtering darkens no edge towards black.
    Image canvas(fill.width, fill.height + look.shadowDy,
                 {look.shadow.r, look.shadow.g, look.shadow.b, 0});
    canvas.DrawMask(shadow, 0, look.shadowDy, look.shadow);
    canvas.DrawMask(outline, 0, 0, look.outline);
    // The fill shades over the line, not the glyph, so all letters of a word match.
    for (int y = 0; y < fill.height; ++y) {
        const float t =
            std::clamp(static_cast<float>(originY + y + ascent) / (ascent + descent), 0.0f, 1.0f);
        const Rgba c = Mix(look.top, look.bottom, t);
        for (int x = 0; x < fill.width; ++x) canvas.Blend(x, y, c, fill.At(x, y));
    }

    int x0 = canvas.Width(), y0 = canvas.Height(), x1 = -1, y1 = -1;
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x)
            if (!Clear(canvas.At(x, y))) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    if (x1 < 0) return out;
    out.picture = Image(x1 - x0 + 1, y1 - y0 + 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) out.picture.At(x - x0, y - y0) = canvas.At(x, y);
    out.metrics.offsetX = originX + x0;
    out.metrics.offsetY = originY + y0;
    return out;
}

}  // namespace

std::vector<uint32_t> MenuCodePoints()
{
    std::vector<uint32_t> codes;
    for (uint32_t c = 32; c <= 126; ++c) codes.push_back(c);
    codes.push_back(0x00D7);  // ×
    codes.push_back(0x25C0);  // ◀
    codes.push_back(0x25B6);  // ▶
    codes.push_back(0x25B2);  // ▲ more rows above
    codes.push_back(0x25BC);  // ▼ and below
    return codes;
}

GlyphAtlas RenderGlyphAtlas(const std::vector<uint32_t>& codes, float pixelSize)
{
    GlyphAtlas atlas;
    const Look look = LookAt(pixelSize);
    atlas.image = Image(1, 1, {look.shadow.r, look.shadow.g, look.shadow.b, 0});
    FontFace face(FontDirectory() + "DejaVuSans-Bold.ttf");
    const FT_Face f = face.Get();
    if (!f) return atlas;
    FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(std::lround(pixelSize)));
    const int ascent = static_cast<int>(std::lround(f->size->metrics.ascender / 64.0));
    const int descent = static_cast<int>(std::lround(-f->size->metrics.descender / 64.0));
    atlas.lineHeight = ascent + descent;
    atlas.baseline = ascent;

    std::vector<Baked> baked;
    std::vector<uint32_t> sorted = codes;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    for (uint32_t code : sorted) {
        const FT_UInt index = FT_Get_Char_Index(f, code);
        if (index == 0 || FT_Load_Glyph(f, index, FT_LOAD_DEFAULT) != 0 ||
            FT_Render_Glyph(f->glyph, FT_RENDER_MODE_NORMAL) != 0)
            continue;
        baked.push_back(Bake(f, code, look, ascent, descent));
    }

    // Shelves, tallest glyphs first; each rectangle is the picture with its clear edge.
    std::vector<size_t> order;
    for (size_t i = 0; i < baked.size(); ++i)
        if (baked[i].picture.Width() > 0) order.push_back(i);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return baked[a].picture.Height() > baked[b].picture.Height();
    });
    int x = kSpacing, y = kSpacing, shelf = 0;
    for (size_t i : order) {
        AtlasGlyph& g = baked[i].metrics;
        g.width = baked[i].picture.Width() + 2;
        g.height = baked[i].picture.Height() + 2;
        if (x > kSpacing && x + g.width + kSpacing > kAtlasWidth) {
            x = kSpacing;
            y += shelf + kSpacing;
            shelf = 0;
        }
        g.x = x;
        g.y = y;
        g.offsetX -= 1;
        g.offsetY -= 1;
        x += g.width + kSpacing;
        shelf = std::max(shelf, g.height);
    }
    atlas.image = Image(kAtlasWidth, y + shelf + kSpacing, atlas.image.At(0, 0));
    for (const Baked& b : baked) {
        const Image& p = b.picture;
        for (int py = 0; py < p.Height(); ++py)
            for (int px = 0; px < p.Width(); ++px)
                atlas.image.At(b.metrics.x + 1 + px, b.metrics.y + 1 + py) = p.At(px, py);
        atlas.glyphs.push_back(b.metrics);
    }
    return atlas;
}

std::string GlyphMetricsText(const GlyphAtlas& atlas)
{
    std::string text =
        "# The menus' glyphs in Glyphs.png (DejaVu Sans Bold), written by breeze-tool.\n"
        "# line HEIGHT BASELINE: the height of a line and its baseline below the line's top.\n"
        "# Then a glyph a line: CODE X Y WIDTH HEIGHT OFFSETX OFFSETY ADVANCE, in the atlas's\n"
        "# pixels; the offsets put the rectangle's top-left from the pen on the baseline, +y\n"
        "# down. A glyph without ink has an empty rectangle.\n";
    text +=
        "line " + std::to_string(atlas.lineHeight) + " " + std::to_string(atlas.baseline) + "\n";
    for (const AtlasGlyph& g : atlas.glyphs) {
        const int values[] = {
            static_cast<int>(g.code), g.x, g.y, g.width, g.height, g.offsetX, g.offsetY, g.advance};
        for (int k = 0; k < 8; ++k) text += std::to_string(values[k]) + (k < 7 ? " " : "\n");
    }
    return text;
}

}  // namespace tools
