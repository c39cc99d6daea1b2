#pragma once
// Menu lettering in the stage names' look, drawn by the sprite layer one glyph at a time from
// the atlas build-data renders (Data/Texture/Text/Glyphs.png and its metrics, Glyphs.txt).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "math/FwMath.h"

namespace fw {

class FwTexture;

struct C_Glyph {
    uint32_t code = 0;
    // Texels of the atlas from its top-left corner; empty for a glyph without ink.
    int x = 0, y = 0, width = 0, height = 0;
    // The rectangle's top-left from the pen on the baseline, +y down.
    int offsetX = 0, offsetY = 0;
    int advance = 0;
};

struct C_GlyphMetrics {
    int lineHeight = 0;
    int baseline = 0;             // below the line's top
    std::vector<C_Glyph> glyphs;  // by code

    const C_Glyph* Find(uint32_t code) const;
};

// Reads Glyphs.txt. A line that does not read, repeats a code or whose rectangle leaves an
// atlas of atlasWidth x atlasHeight is skipped and named in warnings by its line number.
// False when anything was skipped or no line height was given.
bool ParseGlyphMetrics(std::string_view text, int atlasWidth, int atlasHeight,
                       C_GlyphMetrics& metrics, std::vector<std::string>& warnings);

class C_MenuText {
public:
    // False when the atlas or its metrics are missing or damaged. The glyphs that read well
    // are kept even so; without the atlas or a line height nothing draws.
    bool Load();
    bool Usable() const { return m_atlas && m_metrics.lineHeight > 0; }
    const C_GlyphMetrics& Metrics() const { return m_metrics; }
    const std::vector<std::string>& Warnings() const { return m_warnings; }

    // In picture pixels, for a line height of height pixels.
    float Width(const std::string& utf8, float height) const;
    // x is the left edge for align 0, the centre for 0.5, the right edge for 1; y the line's
    // middle, in the sprite layer's pixels. Sets the sprite transform and leaves it at the
    // identity. Begins the sprite layer (linear, depth off) unless the caller has.
    void Draw(const std::string& utf8, float x, float y, float height, const float4& colour,
              float align) const;

private:
    // In the atlas's pixels.
    int64_t Advance(const std::string& utf8) const;

    std::shared_ptr<FwTexture> m_atlas;
    C_GlyphMetrics m_metrics;
    int m_spaceAdvance = 0;
    std::vector<std::string> m_warnings;
};

}  // namespace fw
