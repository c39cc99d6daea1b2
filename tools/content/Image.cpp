/*
 * Draws anti-aliased shapes and coverage masks on a float canvas, encodes the picture in memory as
 * PNG or BMP, and makes repeatable noise. The mask functions return new masks, so they chain
 * freely before DrawMask puts the result on the canvas. DrawMask and the shape fills all end in
 * Image::Blend, the one place that clips to the canvas and composites a pixel. The encoders start
 * from Rgba8, where floats are clamped and rounded to bytes. The noise functions share no state
 * with the canvas: their result depends on their arguments alone.
 */
#include "tools/content/Image.h"

#include <stb_image_write.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace tools {

namespace {

// The order of the arguments matters for NaN: max(0, NaN) keeps its first argument, so a NaN comes
// out as 0.
float Clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }

uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f)); }

// Write callback for stb, which hands a file over in several pieces; context is the vector that
// gathers them, so each call must append.
void AppendBytes(void* context, void* data, int size)
{
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    auto* p = static_cast<uint8_t*>(data);
    out->insert(out->end(), p, p + size);
}

// Mixes a lattice point and a seed into 32 bits. All arithmetic is unsigned, so overflow wraps and
// negative coordinates convert in a defined way, giving the same value on every platform.
uint32_t Hash(int x, int y, uint32_t seed)
{
    uint32_t h = seed * 0x9E3779B1u ^ static_cast<uint32_t>(x) * 0x85EBCA77u ^
                 static_cast<uint32_t>(y) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

// Eases 0..1 with a slope of zero at both ends, so the noise shows no creases along lattice lines.
// For example 0.25 gives 0.15625 and 0.5 stays 0.5.
float Smooth(float t) { return t * t * (3 - 2 * t); }

// Signed distance from (px, py) to a rounded rectangle; negative inside.
float RoundRectDistance(float px, float py, float x0, float y0, float x1, float y1, float r)
{
    float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
    // Half extents of the inner box whose corners are the centres of the corner arcs; r must not
    // exceed half the shorter side, or they turn negative.
    float hx = (x1 - x0) * 0.5f - r, hy = (y1 - y0) * 0.5f - r;
    float dx = std::fabs(px - cx) - hx, dy = std::fabs(py - cy) - hy;
    float ox = std::max(dx, 0.0f), oy = std::max(dy, 0.0f);
    // The root measures how far the point lies outside the inner box, the min how deep it lies
    // within; at most one of them is not zero. For a 10 x 10 square with r = 2, its centre gives 0
    // - 3 - 2 = -5, the distance to the nearest side.
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(dx, dy), 0.0f) - r;
}

}  // namespace

Rgba Mix(Rgba a, Rgba b, float t)
{
    // t is not clamped here: callers keep it in 0..1. Alpha is mixed like the colours, without
    // weighting them by it.
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

Rgba Hex(const char* text)
{
    std::string s = text ? text : "";
    if (!s.empty() && s[0] == '#') s.erase(0, 1);
    // The length is counted without the '#', so that mark is optional. A null text became an empty
    // string above and ends here too.
    if (s.size() != 6 && s.size() != 8) return {1, 0, 1, 1};
    auto channel = [&](size_t i) { return std::stoi(s.substr(i, 2), nullptr, 16) / 255.0f; };
    return {channel(0), channel(2), channel(4), s.size() == 8 ? channel(6) : 1.0f};
}

// Reading outside the mask gives 0, which lets Dilate sample past the edges. Ref makes no such
// check.
float Mask::At(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height) return 0.0f;
    return value[static_cast<size_t>(y) * width + x];
}

// Each pixel takes the largest product of a neighbour's coverage and the brush weight at that
// distance. The result keeps the mask's size, so growth past the edge is lost unless the caller
// makes room with Padded first, as Bake does.
Mask Dilate(const Mask& m, float radius)
{
    Mask out(m.width, m.height);
    int r = static_cast<int>(std::ceil(radius));
    std::vector<std::pair<int, int>> offsets;
    std::vector<float> weights;
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
            // The brush is full up to radius - 0.5 and fades to nothing at radius + 0.5. With
            // radius 4, a neighbour 4 pixels away weighs 0.5 and one 5 away is dropped.
            float w = Clamp01(radius + 0.5f - std::sqrt(static_cast<float>(dx * dx + dy * dy)));
            if (w > 0) {
                offsets.push_back({dx, dy});
                weights.push_back(w);
            }
        }
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x) {
            float best = 0;
            // Coverage and weights stay within 1, so the search can stop once 1 is reached.
            for (size_t i = 0; i < offsets.size() && best < 1.0f; ++i)
                best =
                    std::max(best, m.At(x + offsets[i].first, y + offsets[i].second) * weights[i]);
            out.Ref(x, y) = best;
        }
    return out;
}

// Averages 2r + 1 neighbours along each row or column with a running sum, so the cost does not
// grow with r. in and out must be different vectors: the sum later subtracts values at places
// already written.
static void BoxPass(const std::vector<float>& in, std::vector<float>& out, int w, int h, int r,
                    bool horizontal)
{
    int len = horizontal ? w : h, lines = horizontal ? h : w;
    for (int l = 0; l < lines; ++l) {
        // Maps position i on line l to its element, so one loop serves rows and columns.
        auto idx = [&](int i) {
            return horizontal ? static_cast<size_t>(l) * w + i : static_cast<size_t>(i) * w + l;
        };
        // A double keeps the rounding error of the many additions and subtractions small.
        double sum = 0;
        for (int i = -r; i <= r; ++i)
            if (i >= 0 && i < len) sum += in[idx(i)];
        for (int i = 0; i < len; ++i) {
            // Divides by the full window even where it hangs over the end, so pixels outside count
            // as 0 and coverage fades at the border. With r = 3 a lone 1 becomes 1/7 on seven
            // pixels.
            out[idx(i)] = static_cast<float>(sum / (2 * r + 1));
            int add = i + r + 1, sub = i - r;
            if (add < len) sum += in[idx(add)];
            if (sub >= 0) sum -= in[idx(sub)];
        }
    }
}

Mask Blur(const Mask& m, int radius)
{
    Mask out = m;
    if (radius <= 0) return out;
    std::vector<float> tmp(out.value.size());
    // Each pass spreads coverage by radius, so three reach 3 * radius pixels; Bake pads its glyphs
    // by at least that much to keep the whole tail.
    for (int pass = 0; pass < 3; ++pass) {
        BoxPass(out.value, tmp, m.width, m.height, radius, true);
        BoxPass(tmp, out.value, m.width, m.height, radius, false);
    }
    return out;
}

// Contents move by (pad, pad), so whoever places the result must subtract pad from its origin. pad
// must not be negative, as Ref checks no bounds.
Mask Padded(const Mask& m, int pad)
{
    Mask out(m.width + 2 * pad, m.height + 2 * pad);
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x) out.Ref(x + pad, y + pad) = m.At(x, y);
    return out;
}

Image::Image(int w, int h, Rgba fill)
    : m_width(w), m_height(h), m_pixels(static_cast<size_t>(w) * h, fill)
{
}

void Image::Blend(int x, int y, Rgba c, float coverage)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    float sa = Clamp01(c.a * coverage);
    // Nothing to draw leaves the pixel wholly untouched, including the colour of a clear one; the
    // glyph canvas relies on this to keep the shadow's colour in its clear texels.
    if (sa <= 0) return;
    Rgba& d = At(x, y);
    float oa = sa + d.a * (1 - sa);
    if (oa <= 0) return;
    // Weighs both colours by their share of alpha, then divides by the total to return to straight
    // alpha. On a clear pixel k is 0, so the result is exactly c and the hidden colour does not
    // bleed in.
    float k = d.a * (1 - sa);
    d.r = (c.r * sa + d.r * k) / oa;
    d.g = (c.g * sa + d.g * k) / oa;
    d.b = (c.b * sa + d.b * k) / oa;
    d.a = oa;
}

void Image::DrawMask(const Mask& m, int ox, int oy, Rgba top, Rgba bottom)
{
    for (int y = 0; y < m.height; ++y) {
        // The gradient spans all rows of the mask, padding included. A mask of one row takes top,
        // which avoids dividing by zero.
        Rgba c = Mix(top, bottom, m.height > 1 ? static_cast<float>(y) / (m.height - 1) : 0.0f);
        for (int x = 0; x < m.width; ++x) {
            float v = m.value[static_cast<size_t>(y) * m.width + x];
            if (v > 0) Blend(ox + x, oy + y, c, v);
        }
    }
}

void Image::FillRoundRect(float x0, float y0, float x1, float y1, float radius, Rgba top,
                          Rgba bottom)
{
    // The box has a pixel of margin for the soft edge and is cut to the canvas; a shape wholly
    // outside leaves the loops empty.
    int ix0 = std::max(0, static_cast<int>(std::floor(x0)) - 1);
    int iy0 = std::max(0, static_cast<int>(std::floor(y0)) - 1);
    int ix1 = std::min(m_width - 1, static_cast<int>(std::ceil(x1)) + 1);
    int iy1 = std::min(m_height - 1, static_cast<int>(std::ceil(y1)) + 1);
    for (int y = iy0; y <= iy1; ++y) {
        float t = Clamp01((y + 0.5f - y0) / std::max(1.0f, y1 - y0));
        Rgba c = Mix(top, bottom, t);
        for (int x = ix0; x <= ix1; ++x) {
            float d = RoundRectDistance(x + 0.5f, y + 0.5f, x0, y0, x1, y1, radius);
            // Coverage falls from 1 to 0 over one pixel centred on the outline: a pixel centre
            // right on it gets 0.5.
            Blend(x, y, c, Clamp01(0.5f - d));
        }
    }
}

void Image::FillCircle(float cx, float cy, float r, Rgba c)
{
    // With a radius of half the side the inner box shrinks to a point, and the distance becomes
    // that of a circle.
    FillRoundRect(cx - r, cy - r, cx + r, cy + r, r, c, c);
}

// Even-odd test: counts the edges crossed by a ray going right from the point.
static bool Inside(const std::vector<std::pair<float, float>>& p, float x, float y)
{
    bool in = false;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
        // An end point level with the ray counts as below it, so a corner shared by two edges is
        // not counted twice. Horizontal edges fail this test, which also keeps the divisor from
        // being zero.
        if ((p[i].second > y) != (p[j].second > y) &&
            x < (p[j].first - p[i].first) * (y - p[i].second) / (p[j].second - p[i].second) +
                    p[i].first)
            in = !in;
    }
    return in;
}

void Image::FillPolygon(const std::vector<std::pair<float, float>>& points, Rgba c)
{
    if (points.size() < 3) return;
    float x0 = points[0].first, x1 = x0, y0 = points[0].second, y1 = y0;
    for (const auto& p : points) {
        x0 = std::min(x0, p.first);
        x1 = std::max(x1, p.first);
        y0 = std::min(y0, p.second);
        y1 = std::max(y1, p.second);
    }
    int ix0 = std::max(0, static_cast<int>(std::floor(x0)));
    int iy0 = std::max(0, static_cast<int>(std::floor(y0)));
    int ix1 = std::min(m_width - 1, static_cast<int>(std::ceil(x1)));
    int iy1 = std::min(m_height - 1, static_cast<int>(std::ceil(y1)));
    for (int y = iy0; y <= iy1; ++y)
        for (int x = ix0; x <= ix1; ++x) {
            int hits = 0;
            // Samples sit at 0.125, 0.375, 0.625 and 0.875 along each axis; 8 hits of 16 give a
            // coverage of 0.5.
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    hits += Inside(points, x + (sx + 0.5f) / 4, y + (sy + 0.5f) / 4) ? 1 : 0;
            if (hits) Blend(x, y, c, hits / 16.0f);
        }
}

// Uses the same edge ramp as FillRoundRect, but as coverage that can still be blurred or dilated
// before drawing.
Mask RoundRectMask(int w, int h, float x0, float y0, float x1, float y1, float radius)
{
    Mask m(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            m.Ref(x, y) =
                Clamp01(0.5f - RoundRectDistance(x + 0.5f, y + 0.5f, x0, y0, x1, y1, radius));
    return m;
}

// Rows run from the top without padding and alpha stays straight, the layout EncodePng expects.
std::vector<uint8_t> Image::Rgba8() const
{
    std::vector<uint8_t> bytes(m_pixels.size() * 4);
    for (size_t i = 0; i < m_pixels.size(); ++i) {
        const Rgba& p = m_pixels[i];
        bytes[i * 4 + 0] = ToByte(p.r);
        bytes[i * 4 + 1] = ToByte(p.g);
        bytes[i * 4 + 2] = ToByte(p.b);
        bytes[i * 4 + 3] = ToByte(p.a);
    }
    return bytes;
}

namespace {

// PNG stores its integers with the highest byte first: 512 becomes 0, 0, 2, 0.
void PutBe32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data)
{
    PutBe32(out, static_cast<uint32_t>(data.size()));
    // The checksum covers the type and the data but not the length, so it starts here.
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutBe32(out, static_cast<uint32_t>(
                     crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

uint8_t Paeth(int a, int b, int c)
{
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    // The order on ties, a then b then c, is fixed by the PNG format: a decoder repeats this
    // choice to undo the filter. With a = 10, b = 20, c = 12 the distances are 8, 2 and 6, so b is
    // taken.
    return static_cast<uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// Every row takes the filter whose output has the smallest sum of magnitudes (libpng's
// heuristic), then zlib at its strongest: stb's own deflate made pictures up to seven times
// larger, and they are most of the browser's download.
std::vector<uint8_t> EncodePng(const uint8_t* rgba, int w, int h)
{
    const size_t stride = static_cast<size_t>(w) * 4;
    std::vector<uint8_t> raw;
    raw.reserve((stride + 1) * h);
    std::array<std::vector<uint8_t>, 5> rows;
    // The format treats the row above the first one as zeros.
    const std::vector<uint8_t> zero(stride, 0);
    for (int y = 0; y < h; ++y) {
        const uint8_t* cur = rgba + stride * y;
        const uint8_t* up = y > 0 ? cur - stride : zero.data();
        size_t best = 0;
        uint64_t bestSum = UINT64_MAX;
        for (size_t f = 0; f < rows.size(); ++f) {
            rows[f].resize(stride);
            uint64_t sum = 0;
            for (size_t i = 0; i < stride; ++i) {
                // a, b and c are the same channel of the pixels to the left, above and above left,
                // hence the step of 4 bytes. They come from the unfiltered picture, as a decoder
                // will have restored them by then.
                const int a = i >= 4 ? cur[i - 4] : 0, b = up[i], c = i >= 4 ? up[i - 4] : 0;
                const int pred = f == 0   ? 0
                                 : f == 1 ? a
                                 : f == 2 ? b
                                 : f == 3 ? (a + b) / 2
                                          : Paeth(a, b, c);
                // The difference wraps modulo 256 and a decoder adds it back the same way: 5 - 250
                // is stored as 11, and 250 + 11 wraps to 5.
                rows[f][i] = static_cast<uint8_t>(cur[i] - pred);
                // Read as signed, so a stored 255 counts as 1, a small step down.
                sum += static_cast<uint64_t>(std::abs(static_cast<int8_t>(rows[f][i])));
            }
            // Ties keep the lower filter number, so a row of zeros stays unfiltered.
            if (sum < bestSum) bestSum = sum, best = f;
        }
        raw.push_back(static_cast<uint8_t>(best));
        raw.insert(raw.end(), rows[best].begin(), rows[best].end());
    }
    // compressBound gives the worst case, so the buffer is large enough; compress2 then replaces
    // packedSize with the size really used.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()),
                  Z_BEST_COMPRESSION) != Z_OK)
        return {};
    packed.resize(packedSize);

    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}, header;
    PutBe32(header, static_cast<uint32_t>(w));
    PutBe32(header, static_cast<uint32_t>(h));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, no interlace
    PutChunk(out, "IHDR", header);
    PutChunk(out, "IDAT", packed);
    PutChunk(out, "IEND", {});
    return out;
}

}  // namespace

std::vector<uint8_t> Image::Png() const
{
    std::vector<uint8_t> rgba = Rgba8();
    return EncodePng(rgba.data(), m_width, m_height);
}

// x and y may be negative: what falls outside the canvas is skipped before any index is formed.
// Bytes are copied, not blended.
std::vector<uint8_t> Image::PngOnCanvas(int w, int h, int x, int y) const
{
    std::vector<uint8_t> rgba = Rgba8(), canvas(static_cast<size_t>(w) * h * 4, 0);
    for (int row = 0; row < m_height; ++row) {
        if (row + y < 0 || row + y >= h) continue;
        for (int col = 0; col < m_width; ++col) {
            if (col + x < 0 || col + x >= w) continue;
            size_t from = (static_cast<size_t>(row) * m_width + col) * 4;
            size_t to = (static_cast<size_t>(row + y) * w + col + x) * 4;
            for (int k = 0; k < 4; ++k) canvas[to + k] = rgba[from + k];
        }
    }
    return EncodePng(canvas.data(), w, h);
}

std::vector<uint8_t> Image::Bmp() const
{
    std::vector<uint8_t> rgba = Rgba8(), out;
    stbi_write_bmp_to_func(AppendBytes, &out, m_width, m_height, 4, rgba.data());
    return out;
}

float Noise2(float x, float y, int period, uint32_t seed)
{
    return Noise2(x, y, period, period, seed);
}

// Blends the hashed values of the four lattice points around (x, y); a period of 0 or less means
// no tiling along that axis.
float Noise2(float x, float y, int periodX, int periodY, uint32_t seed)
{
    // floor, not a plain cast, keeps the fractions in 0..1 for negative coordinates too.
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = Smooth(x - x0), fy = Smooth(y - y0);
    auto corner = [&](int cx, int cy) {
        // % keeps the sign of its left side, so the period is added before a second %: with period
        // 8, -1 becomes 7.
        if (periodX > 0) cx = ((cx % periodX) + periodX) % periodX;
        if (periodY > 0) cy = ((cy % periodY) + periodY) % periodY;
        // 24 bits fit a float exactly, so the division covers 0..1 with both ends included.
        return (Hash(cx, cy, seed) & 0xFFFFFF) / 16777215.0f;
    };
    float a = corner(x0, y0), b = corner(x0 + 1, y0), c = corner(x0, y0 + 1),
          d = corner(x0 + 1, y0 + 1);
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

float Fbm2(float x, float y, int period, int octaves, uint32_t seed)
{
    return Fbm2(x, y, period, period, octaves, seed);
}

// Sums octaves of doubled frequency and halved weight, then divides by the total weight to stay in
// 0..1; three octaves weigh 0.5 + 0.25 + 0.125 = 0.875. octaves must be at least 1, or that
// divisor is 0.
float Fbm2(float x, float y, int periodX, int periodY, int octaves, uint32_t seed)
{
    float sum = 0, amp = 0.5f, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        // Each octave has its own seed, so the octaves do not repeat the same lattice values.
        sum += Noise2(x, y, periodX, periodY, seed + i * 101u) * amp;
        norm += amp;
        x *= 2;
        y *= 2;
        // The periods double with the coordinates, so each octave still repeats over the same
        // distance as the first.
        periodX *= 2;
        periodY *= 2;
        amp *= 0.5f;
    }
    return sum / norm;
}

}  // namespace tools
