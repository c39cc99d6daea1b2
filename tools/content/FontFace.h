#pragma once
// One font file opened with FreeType for as long as it lives.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>

namespace tools {

class FontFace {
public:
    explicit FontFace(const std::string& path)
    {
        if (FT_Init_FreeType(&m_library) != 0) return;
        if (FT_New_Face(m_library, path.c_str(), 0, &m_face) != 0) m_face = nullptr;
    }
    ~FontFace()
    {
        if (m_face) FT_Done_Face(m_face);
        if (m_library) FT_Done_FreeType(m_library);
    }
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // Null when the font could not be opened.
    FT_Face Get() const { return m_face; }

private:
    FT_Library m_library = nullptr;
    FT_Face m_face = nullptr;
};

}  // namespace tools
