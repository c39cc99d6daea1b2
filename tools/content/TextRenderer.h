#pragma once
// Text to coverage masks with FreeType and a DejaVu font from the system.

#include <string>

#include "tools/content/Image.h"

namespace tools {

struct TextStyle {
    std::string font = "DejaVuSans-Bold.ttf";
    float pixelSize = 48;
    float letterSpacing = 0;  // extra pixels between letters
};

// Directory of the DejaVu fonts (fonts-dejavu-core).
std::string FontDirectory();

class TextRenderer {
public:
    // The mask is as tight as the ink; baseline is its row of the baseline.
    // Returns an empty mask when the font cannot be loaded.
    static Mask Render(const std::string& text, const TextStyle& style, int* baseline = nullptr);
    // Largest size not above style.pixelSize at which the text fits in w x h.
    static Mask RenderFitting(const std::string& text, TextStyle style, int w, int h);
};

}  // namespace tools
