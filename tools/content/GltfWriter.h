#pragma once
// Writes a ContentModel as a text glTF 2.0 file with its buffer embedded as a
// data URI. The game's loader mirrors z and swaps the winding, so the writer
// does the same to hand it back the geometry as built.

#include <string>

#include "tools/content/ContentModel.h"

namespace tools {

std::string GltfText(const ContentModel& model);

}  // namespace tools
