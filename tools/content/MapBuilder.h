#pragma once
// Builds a map model from the pieces of a level source.

#include <string>

#include "tools/content/ContentModel.h"
#include "tools/content/LevelSource.h"
#include "tools/content/Palette.h"

namespace tools {

// Sizes of the pieces, for people placing them.
constexpr float kCapOverhang = 0.15f;  // platform and disc tops reach this far past the body
constexpr float kTileSize = 4.0f;      // the ground texture repeats every 4 units

// Fails on an unknown material with "file:line: why". With a part log, every triangle of
// the map is tagged with the shape and the source line it was built for.
bool BuildMap(const LevelSource& level, const Palette& palette, ContentModel& model,
              std::string& error, PartLog* parts = nullptr);

}  // namespace tools
