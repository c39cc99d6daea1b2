/*
 * Reads a text table of materials, one per line, into a map and hands out copies of its entries by
 * name. Load fills the map line by line and stops at the first bad line, so materials from the
 * lines before it stay in place. Use goes through Get, so a misspelt name still yields a material
 * that shows up in the model rather than an error.
 */
#include "tools/content/Palette.h"

#include <fstream>
#include <sstream>

#include "tools/content/Image.h"

namespace tools {

bool Palette::Load(const std::string& path, std::string& error)
{
    std::ifstream in(path);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        std::istringstream words(line);
        std::string name, colour;
        // Blank lines and lines whose first word starts with # are skipped but still counted, so
        // reported line numbers match the file.
        if (!(words >> name) || name[0] == '#') continue;
        ContentMaterial m;
        m.name = name;
        float glow = 0.3f;
        if (!(words >> colour >> m.metallic >> m.roughness) || colour.size() != 7 ||
            colour[0] != '#') {
            error =
                path + ":" + std::to_string(lineNo) + ": expected name #rrggbb metallic roughness";
            return false;
        }
        Rgba c = Hex(colour.c_str());
        m.baseColor = {c.r, c.g, c.b, 1};
        std::string key;
        while (words >> key) {
            bool ok = true;
            if (key == "glow")
                ok = static_cast<bool>(words >> glow);
            else if (key == "alpha")
                ok = static_cast<bool>(words >> m.baseColor.w);
            else if (key == "texture")
                ok = static_cast<bool>(words >> m.baseColorTexture);
            else
                ok = false;
            if (!ok) {
                error = path + ":" + std::to_string(lineNo) + ": bad option '" + key + "'";
                return false;
            }
        }
        // Worked out after the options, since glow may replace the default: a red of 0.5 emits
        // 0.15 at 0.3.
        m.emissive = {c.r * glow, c.g * glow, c.b * glow};
        m.blend = m.baseColor.w < 1;
        // A name given twice keeps its last line.
        m_materials[name] = m;
    }
    return true;
}

ContentMaterial Palette::Get(const std::string& name) const
{
    auto it = m_materials.find(name);
    if (it != m_materials.end()) return it->second;
    ContentMaterial m;
    m.name = name;
    m.baseColor = {1, 0, 1, 1};
    return m;
}

int Palette::Use(ContentModel& model, const std::string& name) const
{
    return model.AddMaterial(Get(name));
}

}  // namespace tools
