#pragma once
// A float RGBA canvas (straight alpha) with the few drawing operations the
// content needs, and coverage masks for text and soft shapes.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace tools {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

Rgba Mix(Rgba a, Rgba b, float t);
// "#rrggbb" or "#rrggbbaa"; anything else gives opaque magenta.
Rgba Hex(const char* text);

// Per-pixel coverage in 0..1.
struct Mask {
    int width = 0, height = 0;
    std::vector<float> value;

    Mask() = default;
    Mask(int w, int h) : width(w), height(h), value(static_cast<size_t>(w) * h, 0.0f) {}
    float At(int x, int y) const;
    float& Ref(int x, int y) { return value[static_cast<size_t>(y) * width + x]; }
};

// Grows the covered area by radius pixels (round brush, soft edge).
Mask Dilate(const Mask& m, float radius);
// Box blur applied three times (close to a Gaussian of about radius / 1.7).
Mask Blur(const Mask& m, int radius);
// The same mask on a canvas grown by pad pixels on every side.
Mask Padded(const Mask& m, int pad);

class Image {
public:
    Image() = default;
    Image(int w, int h, Rgba fill = {});

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    Rgba& At(int x, int y) { return m_pixels[static_cast<size_t>(y) * m_width + x]; }
    const Rgba& At(int x, int y) const { return m_pixels[static_cast<size_t>(y) * m_width + x]; }

    // Source-over blend of colour c with the given coverage.
    void Blend(int x, int y, Rgba c, float coverage);
    // Coverage mask at (ox, oy); colour from a vertical gradient over the mask's rows.
    void DrawMask(const Mask& m, int ox, int oy, Rgba top, Rgba bottom);
    void DrawMask(const Mask& m, int ox, int oy, Rgba c) { DrawMask(m, ox, oy, c, c); }
    // Anti-aliased shapes in pixel coordinates (pixel centres at +0.5).
    void FillRoundRect(float x0, float y0, float x1, float y1, float radius, Rgba top, Rgba bottom);
    void FillCircle(float cx, float cy, float r, Rgba c);
    // Any simple polygon (even-odd rule), 4 x 4 samples per pixel.
    void FillPolygon(const std::vector<std::pair<float, float>>& points, Rgba c);

    std::vector<uint8_t> Rgba8() const;
    std::vector<uint8_t> Png() const;
    // This image at (x, y) of a transparent canvas of w x h.
    std::vector<uint8_t> PngOnCanvas(int w, int h, int x, int y) const;
    std::vector<uint8_t> Bmp() const;

private:
    int m_width = 0, m_height = 0;
    std::vector<Rgba> m_pixels;
};

// Rounded-rectangle coverage as a mask of the given size.
Mask RoundRectMask(int w, int h, float x0, float y0, float x1, float y1, float radius);

// Deterministic value noise: Noise2 in 0..1, tiling with the given period.
float Noise2(float x, float y, int period, uint32_t seed);
float Fbm2(float x, float y, int period, int octaves, uint32_t seed);
// The same with separate periods along x and y.
float Noise2(float x, float y, int periodX, int periodY, uint32_t seed);
float Fbm2(float x, float y, int periodX, int periodY, int octaves, uint32_t seed);

}  // namespace tools
