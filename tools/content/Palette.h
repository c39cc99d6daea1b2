#pragma once
// Named materials from content/palette.txt.

#include <map>
#include <string>

#include "tools/content/ContentModel.h"

namespace tools {

class Palette {
public:
    bool Load(const std::string& path, std::string& error);
    bool Has(const std::string& name) const { return m_materials.count(name) != 0; }
    // The material of that name; an unknown name gives a loud magenta one.
    ContentMaterial Get(const std::string& name) const;
    // Adds (or finds) the named material in a model and returns its index.
    int Use(ContentModel& model, const std::string& name) const;

private:
    std::map<std::string, ContentMaterial> m_materials;
};

}  // namespace tools
