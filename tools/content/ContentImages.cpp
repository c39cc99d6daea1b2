/*
 * Paints the game's 2D pictures in code: lettering, ribbon and menu plates, and textures computed
 * pixel by pixel. Lettering goes through DrawText, which lays shadow, outline and ink over
 * whatever the image already holds, so plates have to be painted first; the goal tape alone draws
 * its word mask directly. Plates are stacked shapes, a navy one below and a slightly smaller
 * coloured one on top, which leaves a navy rim. The computed textures sample at pixel centres, (x
 * + 0.5) / size, and shape colour and alpha with SmoothStep and noise. The drawing functions share
 * constants only, so they can be called in any order.
 */
#include "tools/content/ContentImages.h"

#include <algorithm>
#include <cmath>

#include "tools/content/TextRenderer.h"

namespace tools {

namespace {

constexpr float kPi = 3.14159265f;

const Rgba kNavy = Hex("#17324d");
const Rgba kWhite = {1, 1, 1, 1};
const Rgba kShadow = {0.02f, 0.05f, 0.12f, 0.45f};

float Clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }
float SmoothStep(float a, float b, float x)
{
    float t = Clamp01((x - a) / (b - a));
    return t * t * (3 - 2 * t);
}

// The defaults suit mid-sized lettering; callers change just what differs. Wider outlines, blur or
// shadow offset also shrink the room DrawText leaves for the ink.
struct TextLook {
    Rgba top = kWhite, bottom = kWhite;
    Rgba outline = kNavy;
    float outlineWidth = 4;
    Rgba shadow = kShadow;
    int shadowBlur = 3;
    int shadowDy = 4;
};

// Draws text centred in a box, with an outline and a soft drop shadow that
// both stay inside the box.
void DrawText(Image& img, const std::string& text, TextStyle style, int bx, int by, int bw, int bh,
              const TextLook& look)
{
    // The margin holds the outline and the blur's spread. With the defaults it is 4 + 6 + 1 = 11,
    // and the shadow's drop makes room 15, so a box 58 high leaves 28 for the ink.
    int pad = static_cast<int>(std::ceil(look.outlineWidth)) + look.shadowBlur * 2 + 1;
    int room = pad + look.shadowDy;
    Mask ink = TextRenderer::RenderFitting(text, style, bw - 2 * room, bh - 2 * room);
    // Text without ink leaves the image as it was.
    if (ink.width == 0) return;
    // Padding comes before the outline and the blur so that both can grow without being cut off.
    // All three masks can then share one origin.
    Mask padded = Padded(ink, pad);
    Mask outline = Dilate(padded, look.outlineWidth);
    Mask shadow = Blur(outline, look.shadowBlur);
    // Raised by half the shadow's drop, so that text and shadow together sit centred: with a drop
    // of 4 the text moves up 2 and the shadow ends up 2 below the middle.
    int ox = bx + (bw - padded.width) / 2, oy = by + (bh - padded.height) / 2 - look.shadowDy / 2;
    img.DrawMask(shadow, ox, oy + look.shadowDy, look.shadow);
    img.DrawMask(outline, ox, oy, look.outline);
    img.DrawMask(padded, ox, oy, look.top, look.bottom);
}

// Ten corners, 36 degrees apart, alternate between the full radius and 0.45 of it, giving five
// points. The quarter turn taken off puts the first point straight up when turn is 0, as y grows
// downwards.
std::vector<std::pair<float, float>> Star(float cx, float cy, float r, float turn)
{
    std::vector<std::pair<float, float>> p;
    for (int i = 0; i < 10; ++i) {
        float a = turn + i * kPi / 5 - kPi / 2;
        float rr = i % 2 == 0 ? r : r * 0.45f;
        p.push_back({cx + rr * std::cos(a), cy + rr * std::sin(a)});
    }
    return p;
}

}  // namespace

Image TitleImage(const std::string& text)
{
    Image img(kTitleW, kTitleH);
    TextStyle style{"DejaVuSans-Bold.ttf", 118, 6};
    TextLook look;
    look.top = Hex("#ffffff");
    look.bottom = Hex("#7fd3ff");
    look.outlineWidth = 7;
    look.shadowBlur = 4;
    look.shadowDy = 6;
    // An outline of 7 and a blur of 4 make the margin 16, and the drop of 6 makes it 22 on every
    // side, so the ink gets the image size less 44 each way.
    DrawText(img, text, style, 0, 0, kTitleW, kTitleH, look);
    return img;
}

Image PressSpaceImage(const std::string& text)
{
    Image img(kPressSpaceW, kPressSpaceH);
    // The title shows only the left 482 columns; keep the ink there.
    TextStyle style{"DejaVuSans-Bold.ttf", 40, 3};
    TextLook look;
    look.bottom = Hex("#ffe9a8");
    DrawText(img, text, style, 0, 0, 482, kPressSpaceH, look);
    return img;
}

Image BlackImage() { return Image(1280, 720, {0, 0, 0, 1}); }

Image StageClearedImage(const std::string& text)
{
    // Drawn on the part the game shows; StageClearedPng places it in the file.
    Image img(kClearedW, kClearedH);
    float cx = kClearedW * 0.5f, cy = kClearedH * 0.5f;
    // Half the band's width and height: the band is 940 by 184, and the tails and the text box are
    // placed from these.
    float hw = 470, hh = 92;
    // Ribbon tails behind the band.
    for (int side = -1; side <= 1; side += 2) {
        // Each tail starts 40 inside the band's end, where the band painted later hides the joint,
        // and reaches 110 beyond it. Multiplying by side mirrors the shape.
        float x0 = cx + side * (hw - 40), x1 = cx + side * (hw + 110);
        std::vector<std::pair<float, float>> tail = {{x0, cy - hh + 40},
                                                     {x1, cy - hh + 40},
                                                     {x1 - side * 45.0f, cy + 20},
                                                     {x1, cy + hh + 20},
                                                     {x0, cy + hh + 20}};
        img.FillPolygon(tail, kNavy);
        // The same notched outline drawn in by 8 at the top, bottom and tips, so the navy below
        // shows as a rim.
        std::vector<std::pair<float, float>> inner = {{x0, cy - hh + 48},
                                                      {x1 - side * 8.0f, cy - hh + 48},
                                                      {x1 - side * 50.0f, cy + 20},
                                                      {x1 - side * 8.0f, cy + hh + 12},
                                                      {x0, cy + hh + 12}};
        img.FillPolygon(inner, Hex("#e76f51"));
    }
    img.FillRoundRect(cx - hw - 7, cy - hh - 7, cx + hw + 7, cy + hh + 7, 30, kNavy, kNavy);
    img.FillRoundRect(cx - hw, cy - hh, cx + hw, cy + hh, 24, Hex("#ffd166"), Hex("#f4a261"));
    // A highlight along the top of the band, fading to nothing downwards; it must come after the
    // band and before the text.
    img.FillRoundRect(cx - hw + 14, cy - hh + 10, cx + hw - 14, cy - hh + 34, 12, {1, 1, 1, 0.45f},
                      {1, 1, 1, 0.0f});
    TextStyle style{"DejaVuSans-Bold.ttf", 104, 4};
    TextLook look;
    look.bottom = Hex("#fff3c4");
    look.outlineWidth = 7;
    // The box is 900 by 184. This look needs 18 on each side, which leaves 864 by 148 for the ink.
    DrawText(img, text, style, static_cast<int>(cx - hw + 20), static_cast<int>(cy - hh),
             static_cast<int>(2 * hw - 40), static_cast<int>(2 * hh), look);
    // Each row holds the offset from the centre in x and y, the outer radius and the turn in
    // radians.
    const float stars[][4] = {{-430, -150, 34, 0.2f}, {-330, -175, 20, 0.6f}, {410, -160, 30, 0.9f},
                              {320, -185, 18, 0.3f},  {-380, 150, 22, 0.5f},  {395, 155, 26, 0.1f}};
    for (const auto& s : stars) {
        // A navy star 5 larger goes first and serves as the outline.
        img.FillPolygon(Star(cx + s[0], cy + s[1], s[2] + 5, s[3]), kNavy);
        img.FillPolygon(Star(cx + s[0], cy + s[1], s[2], s[3]), Hex("#ffe066"));
    }
    return img;
}

std::vector<uint8_t> StageClearedPng(const std::string& text)
{
    // The canvas is just large enough for the picture at its offset, so the picture ends at the
    // right and bottom edges and the margin lies to the left and above.
    return StageClearedImage(text).PngOnCanvas(kClearedX + kClearedW, kClearedY + kClearedH,
                                               kClearedX, kClearedY);
}

Image StageTitleImage(const std::string& name)
{
    Image img(kStageTitleW, kStageTitleH);
    // Lower part of the box: the stage label sits above it on screen.
    TextStyle style{"DejaVuSans-Bold.ttf", 38, 1};
    TextLook look;
    look.bottom = Hex("#d9f4ff");
    // Rows 40 to 98 of the image.
    DrawText(img, name, style, 0, 40, kStageTitleW, 58, look);
    return img;
}

Image StageLabelImage(const std::string& label)
{
    Image img(kStageW, kStageH);
    img.FillRoundRect(45, 8, 225, 56, 24, kNavy, kNavy);
    img.FillRoundRect(49, 12, 221, 52, 20, Hex("#ffd166"), Hex("#f4a261"));
    TextStyle style{"DejaVuSans-Bold.ttf", 30, 2};
    TextLook look;
    look.outlineWidth = 3;
    look.shadowBlur = 1;
    look.shadowDy = 2;
    // The thinner outline and blur cut the margin to 8, leaving 156 by 28 for the ink; the default
    // look would leave a height of only 14.
    DrawText(img, label, style, 49, 10, 172, 44, look);
    return img;
}

// The coordinates are fixed pixels and do not follow kLimitBarSize: if the size changes, they have
// to change too.
Image LimitBarImage()
{
    Image img(kLimitBarSize, kLimitBarSize);
    img.FillRoundRect(2, 40, 98, 60, 10, kNavy, kNavy);
    img.FillRoundRect(5, 43, 95, 57, 7, Hex("#b8f27c"), Hex("#4caf50"));
    img.FillRoundRect(9, 45, 91, 49, 2, {1, 1, 1, 0.5f}, {1, 1, 1, 0.1f});
    return img;
}

Image MenuPanelImage()
{
    // Corners of up to 32 pixels: the game keeps that much of each edge unstretched.
    Image img(96, 96);
    // The corner starts at pixel 2 with radius 26 and ends at 28, inside the 32 kept unstretched.
    // A larger radius must stay within that limit.
    img.FillRoundRect(2, 2, 94, 94, 26, {0.75f, 0.9f, 1.0f, 0.55f}, {0.75f, 0.9f, 1.0f, 0.55f});
    img.FillRoundRect(5, 5, 91, 91, 23, {0.09f, 0.2f, 0.32f, 0.9f}, {0.05f, 0.12f, 0.22f, 0.92f});
    return img;
}

Image MenuRowImage()
{
    Image img(96, 96);
    img.FillRoundRect(1, 1, 95, 95, 22, kNavy, kNavy);
    img.FillRoundRect(4, 4, 92, 92, 19, Hex("#ffd166"), Hex("#f4a261"));
    img.FillRoundRect(10, 7, 86, 30, 10, {1, 1, 1, 0.4f}, {1, 1, 1, 0.0f});
    return img;
}

Image ShadowImage()
{
    const int n = 128;
    Image img(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
            float r = std::sqrt(dx * dx + dy * dy);
            // Full strength out to 0.35 of the half width and gone by 0.98. The outermost pixels
            // lie at 0.992 or more, so the square's border is fully transparent and shows no edge.
            img.At(x, y) = {0.02f, 0.04f, 0.08f, 0.85f * (1 - SmoothStep(0.35f, 0.98f, r))};
        }
    return img;
}

Image WindStreakImage()
{
    const int w = 32, h = 128;
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float u = (x + 0.5f) / w, v = (y + 0.5f) / h;
            // A bell curve over the width, practically zero at the sides (about 0.0003 in the
            // outer columns), so the streak has no hard edge.
            float across = std::exp(-std::pow((u - 0.5f) / 0.17f, 2.0f));
            // Rises over the first 8% of the length and then thins out slowly towards v = 1, like
            // a head with a tail.
            float along = SmoothStep(0.0f, 0.08f, v) * std::pow(1 - v, 1.4f);
            float a = Clamp01(across * along * 1.1f);
            img.At(x, y) = {0.85f + 0.15f * across, 0.95f, 1.0f, a};
        }
    return img;
}

Image SkyImage()
{
    const int w = 1024, h = 512;
    Image img(w, h);
    const Rgba zenith = Hex("#2f86d6"), high = Hex("#5aa9e8"), horizon = Hex("#d4f0fb"),
               below = Hex("#b9dcf0"), nadir = Hex("#8fb9d8");
    for (int y = 0; y < h; ++y) {
        // v = 0 at the top of the dome, 0.5 at the horizon.
        float v = (y + 0.5f) / h;
        float elev = (0.5f - v) * kPi;  // radians above the horizon
        Rgba base;
        if (elev > 0) {
            // The power below 1 puts most of the colour change near the horizon: at 15 degrees up,
            // t is about 0.37, already 83% of the way from horizon to high.
            float t = std::pow(Clamp01(elev / (kPi / 2)), 0.55f);
            base =
                t < 0.45f ? Mix(horizon, high, t / 0.45f) : Mix(high, zenith, (t - 0.45f) / 0.55f);
        } else {
            // The first 0.2 covers 18 degrees below the horizon; the rest runs on to nadir.
            float t = Clamp01(-elev / (kPi / 2));
            base = t < 0.2f ? Mix(horizon, below, t / 0.2f) : Mix(below, nadir, (t - 0.2f) / 0.8f);
        }
        // Clouds in a band above the horizon, thinning out towards the zenith.
        float deg = elev * 180 / kPi;
        // Nothing below 1 degree, full from 7 to 35 degrees and gone by 65, so neither the horizon
        // nor the zenith carries clouds.
        float band = SmoothStep(1.0f, 7.0f, deg) * (1 - SmoothStep(35.0f, 65.0f, deg));
        for (int x = 0; x < w; ++x) {
            float u = (x + 0.5f) / w;
            // Clouds are squashed towards the horizon like real ones.
            float n = Fbm2(u * 16, v * 40, 16, 4, 77u);
            float puff = SmoothStep(0.50f, 0.66f, n) * band;
            float shade =
                0.88f + 0.12f * SmoothStep(0.45f, 0.8f, Fbm2(u * 16, v * 40 - 0.6f, 16, 3, 78u));
            Rgba cloud = {shade, shade, std::min(1.0f, shade + 0.04f), 1};
            Rgba c = Mix(base, cloud, puff * 0.95f);
            c.a = 1;
            img.At(x, y) = c;
        }
    }
    return img;
}

Image TornadoImage(Rgba tint, uint32_t seed, float strength)
{
    const int n = 256;
    Image img(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float u = (x + 0.5f) / n, v = (y + 0.5f) / n;
            // Soft wisps stretched along the column and slanting a little; the
            // slant moves one whole period over the height, so it tiles.
            float su = u + v * 0.25f;
            float wisp = Fbm2(su * 12, v * 2, 12, 2, 4, seed);
            float fine = Fbm2(su * 24, v * 3, 24, 3, 3, seed + 9);
            float a = SmoothStep(0.36f, 0.72f, wisp) * (0.6f + 0.4f * fine);
            Rgba c = Mix(tint, kWhite, Clamp01(a * 1.2f));
            // Even between wisps the column keeps 0.14 of strength as a faint veil; the densest
            // wisps reach strength itself, capped at 1.
            c.a = Clamp01((0.14f + a * 0.86f) * strength);
            img.At(x, y) = c;
        }
    return img;
}

Image GoalTapeImage()
{
    const int w = 512, h = 64;
    Image img(w, h, {1, 1, 1, 1});
    const Rgba red = Hex("#ef476f"), white = Hex("#ffffff");
    // Checker borders and the word in the middle, twice around.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool border = y < 12 || y >= h - 12;
            // The lower border is shifted by one square: at x = 0 the top starts navy and the
            // bottom white.
            bool dark = ((x / 12) + (y < 12 ? 0 : 1)) % 2 == 0;
            img.At(x, y) = border ? (dark ? kNavy : white) : red;
        }
    TextStyle style{"DejaVuSans-Bold.ttf", 30, 2};
    Mask word = TextRenderer::Render("GOAL", style);
    for (int k = 0; k < 4; ++k) {
        // Centres the word in its quarter of the tape, 128 wide: a word 80 wide starts at 128 + 24
        // = 152 for k = 1.
        int ox = k * w / 4 + (w / 4 - word.width) / 2, oy = (h - word.height) / 2;
        img.DrawMask(word, ox, oy, white);
    }
    return img;
}

Image TileImage()
{
    const int n = 128;
    Image img(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float u = (x + 0.5f) / n, v = (y + 0.5f) / n;
            float edge = std::min(std::min(u, 1 - u), std::min(v, 1 - v));
            // Darkens the rim by up to 10%, fading out within 0.035 of the width, about 4.5
            // pixels. Tiles laid side by side thus show a joint.
            float groove = 1 - 0.10f * (1 - SmoothStep(0.0f, 0.035f, edge));
            // The period 8 matches the range of u * 8 and v * 8, so the speckle continues across
            // neighbouring tiles.
            float speck = 0.96f + 0.04f * Fbm2(u * 8, v * 8, 8, 3, 5u);
            float g = groove * speck;
            img.At(x, y) = {g, g, g, 1};
        }
    return img;
}

}  // namespace tools
