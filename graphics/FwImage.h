#pragma once
// Image files decoded to pixels the GPU layer takes, rows top first.

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/FwGpu.h"

namespace fw {

struct FwImage {
    uint32_t width = 0;
    uint32_t height = 0;
    FwGpuFormat format = FwGpuFormat::Unknown;  // Rgba8Unorm, Rgba16Unorm or Rgba32Float
    std::vector<uint8_t> pixels;
};

// A rectangle of texels, from the top-left corner.
struct FwImageBox {
    uint32_t x = 0, y = 0, width = 0, height = 0;
};

// The smallest box holding every texel that is not wholly transparent (empty when none is);
// the whole image for formats other than Rgba8Unorm. Stops early on an opaque image.
FwImageBox FwVisibleBox(const FwImage& image);

// The decoders are tried in a fixed order, whatever the file is called: pictures (PNG, BMP,
// JPEG, GIF's first frame), then TGA, then Radiance HDR. False for anything else, for damaged
// data, for images larger than kMaxImageSide on a side and for images of more than
// kMaxImagePixels (a header of a few bytes can claim a picture that would take gigabytes).
bool FwDecodeImage(const std::vector<uint8_t>& bytes, FwImage& image);
constexpr int kMaxImageSide = 16384;
constexpr int64_t kMaxImagePixels = int64_t{4096} * 4096;

// Reads a whole file, finding it whatever the case of its name; false if it is missing, unreadable
// or larger than kMaxImageFileBytes.
bool FwReadImageFile(const std::string& path, std::vector<uint8_t>& bytes);
constexpr size_t kMaxImageFileBytes = 256u << 20;

}  // namespace fw
