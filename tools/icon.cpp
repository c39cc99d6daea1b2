// breeze-tool icon OUT.png [SIZE]: the desktop icon, the rig under its open kite on a sky
// tile, drawn with the content's own shapes and palette.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tools/ToolCommand.h"
#include "tools/content/Image.h"

namespace tools {
namespace {

// Shapes are given on a 256-unit grid and multiplied by s, so at size 128 the tile's margin of 8
// becomes 4 pixels. Later shapes cover earlier ones, so the order of the calls is the layering.
Image DrawIcon(int size)
{
    const float s = static_cast<float>(size) / 256.0f;
    Image img(size, size);
    img.FillRoundRect(8 * s, 8 * s, 248 * s, 248 * s, 44 * s, Hex("#7ec8f2"), Hex("#d8f1ff"));
    // The ground shares the tile's sides, bottom edge and corner radius, so the lower corners
    // coincide.
    img.FillRoundRect(8 * s, 196 * s, 248 * s, 248 * s, 44 * s, Hex("#8ee07a"), Hex("#4caf50"));
    // The kite: red, white and cyan stripes on a dark frame.
    const float kx = 128 * s, ky = 52 * s;
    // The frame is the larger triangle and goes first; what the stripes leave uncovered shows as
    // the border.
    img.FillPolygon({{kx, ky - 34 * s}, {kx + 78 * s, ky + 30 * s}, {kx - 78 * s, ky + 30 * s}},
                    Hex("#263238"));
    img.FillPolygon({{kx, ky - 24 * s}, {kx + 26 * s, ky - 3 * s}, {kx - 26 * s, ky - 3 * s}},
                    Hex("#e63946"));
    // Each stripe starts with the half-width and height at which the one above ends, here 26 and
    // -3, so no gap opens between them.
    img.FillPolygon({{kx - 26 * s, ky - 3 * s},
                     {kx + 26 * s, ky - 3 * s},
                     {kx + 44 * s, ky + 12 * s},
                     {kx - 44 * s, ky + 12 * s}},
                    Hex("#ffffff"));
    img.FillPolygon({{kx - 44 * s, ky + 12 * s},
                     {kx + 44 * s, ky + 12 * s},
                     {kx + 64 * s, ky + 24 * s},
                     {kx - 64 * s, ky + 24 * s}},
                    Hex("#4dd0e1"));
    // The mast and the ball with its band, on the roller.
    img.FillRoundRect(124 * s, 78 * s, 132 * s, 150 * s, 3 * s, Hex("#455a64"), Hex("#263238"));
    img.FillRoundRect(92 * s, 196 * s, 164 * s, 222 * s, 10 * s, Hex("#37474f"), Hex("#1c2529"));
    // The 36-unit disc drawn over this one leaves a dark rim 4 units wide.
    img.FillCircle(128 * s, 170 * s, 40 * s, Hex("#263238"));
    img.FillCircle(128 * s, 170 * s, 36 * s, Hex("#ffd166"));
    // The band runs from 92 to 164, which is 128 plus or minus the inner disc's radius of 36.
    img.FillRoundRect(92 * s, 164 * s, 164 * s, 178 * s, 6 * s, Hex("#f4a261"), Hex("#e76f51"));
    img.FillCircle(116 * s, 156 * s, 9 * s, {1, 1, 1, 0.55f});
    return img;
}

int Run(const std::vector<std::string>& args)
{
    if (args.empty() || args.size() > 2) {
        std::fprintf(stderr, "usage: breeze-tool icon OUT.png [SIZE]\n");
        return 2;
    }
    int size = 256;
    // atoi gives 0 for text that is not a number, which the range check then refuses.
    if (args.size() == 2) size = std::atoi(args[1].c_str());
    if (size < 16 || size > 1024) {
        std::fprintf(stderr, "breeze-tool icon: SIZE is 16 to 1024\n");
        return 2;
    }
    const std::vector<uint8_t> png = DrawIcon(size).Png();
    std::ofstream out(args[0], std::ios::binary);
    // A stream that failed to open also fails this write, so one test covers both cases.
    if (!out.write(reinterpret_cast<const char*>(png.data()),
                   static_cast<std::streamsize>(png.size()))) {
        std::fprintf(stderr, "breeze-tool icon: cannot write %s\n", args[0].c_str());
        return 1;
    }
    return 0;
}

const ToolCommandRegistration kIcon("icon", "icon OUT.png [SIZE]   the desktop icon", Run);

}  // namespace
}  // namespace tools
