#pragma once
// Writes a ContentModel as a text glTF 2.0 file with its buffer beside it as a
// binary file (a third smaller than base64 text, and faster to read). The game's
// loader mirrors z and swaps the winding, so the writer does the same to hand it
// back the geometry as built.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/content/ContentModel.h"

namespace tools {

struct GltfFiles {
    std::string text;             // names the buffer by bufferUri
    std::vector<uint8_t> buffer;  // the .bin file
};

// bufferUri: the buffer's file name, relative to the .gltf file.
GltfFiles GltfWithBuffer(const ContentModel& model, const std::string& bufferUri);

}  // namespace tools
