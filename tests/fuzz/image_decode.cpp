// Any bytes as a texture file: the decoders must end, stay in bounds and hand back either
// nothing or a whole picture of the size they report.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics/FwImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> bytes(data, data + size);
    fw::FwImage image;
    if (!fw::FwDecodeImage(bytes, image)) {
        if (!image.pixels.empty() || image.width != 0) __builtin_trap();
        return 0;
    }
    const size_t texel = image.format == fw::FwGpuFormat::Rgba8Unorm    ? 4
                         : image.format == fw::FwGpuFormat::Rgba16Unorm ? 8
                                                                        : 16;
    if (image.width == 0 || image.height == 0 ||
        image.pixels.size() != static_cast<size_t>(image.width) * image.height * texel)
        __builtin_trap();
    return 0;
}
