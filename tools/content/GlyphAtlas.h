#pragma once
// The menus' lettering: each glyph they may show, in the stage names' look (fill, outline and
// shadow baked in), packed into one picture with the metrics the game places them by.

#include <cstdint>
#include <string>
#include <vector>

#include "game/menus/C_MenuText.h"
#include "tools/content/Image.h"

namespace tools {

// As the game reads it; in the atlas each rectangle keeps a clear texel inside every edge.
using AtlasGlyph = fw::C_Glyph;

struct GlyphAtlas {
    Image image;
    int lineHeight = 0;
    int baseline = 0;                // below the line's top
    std::vector<AtlasGlyph> glyphs;  // by code
};

// Printable ASCII, and the multiplication sign and the two arrows the options show.
std::vector<uint32_t> MenuCodePoints();
// Code points the font lacks are left out; no glyphs at all when it cannot be loaded.
GlyphAtlas RenderGlyphAtlas(const std::vector<uint32_t>& codes, float pixelSize = 44);
// Glyphs.txt, as the game reads it.
std::string GlyphMetricsText(const GlyphAtlas& atlas);

}  // namespace tools
