/*
 * Turns the bytes of an image file into four-channel pixels in system memory and finds the part of
 * an image that shows. The bytes go through three loaders in turn, which tell formats apart by the
 * leading bytes and check the claimed size before stb_image decodes the pixels. A decoded buffer
 * ends in Take, which copies it into the FwImage and frees it. Reading the file is a separate step
 * that comes first.
 */
#include "graphics/FwImage.h"

#include <stb_image.h>

#include <cstring>
#include <fstream>

#include "platform/FwPath.h"

namespace fw {

namespace {

bool StartsWith(const std::vector<uint8_t>& bytes, const char* magic, size_t length)
{
    return bytes.size() >= length && std::memcmp(bytes.data(), magic, length) == 0;
}

bool IsPicture(const std::vector<uint8_t>& bytes)
{
    return StartsWith(bytes, "\x89PNG\r\n\x1a\n", 8) || StartsWith(bytes, "BM", 2) ||
           StartsWith(bytes, "\xff\xd8\xff", 3) || StartsWith(bytes, "GIF8", 4);
}

bool IsHdr(const std::vector<uint8_t>& bytes)
{
    return StartsWith(bytes, "#?RADIANCE", 10) || StartsWith(bytes, "#?RGBE", 6);
}

const stbi_uc* Data(const std::vector<uint8_t>& bytes) { return bytes.data(); }
// stb_image takes the length as an int; the cast loses nothing because FwDecodeImage has already
// refused more than 256 MiB.
int Length(const std::vector<uint8_t>& bytes) { return static_cast<int>(bytes.size()); }

// A damaged header may claim any size; refuse before anything is allocated for it.
bool SizeAcceptable(const std::vector<uint8_t>& bytes)
{
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(Data(bytes), Length(bytes), &w, &h, &channels)) return false;
    // Both limits count: 16384 x 1024 is exactly kMaxImagePixels and passes, while 16384 x 1025
    // fits the sides but is refused.
    return w > 0 && h > 0 && w <= kMaxImageSide && h <= kMaxImageSide &&
           int64_t{w} * h <= kMaxImagePixels;
}

// Takes over the buffer stb_image returned and frees it after copying; null means the decoding
// failed and leaves image untouched.
template <class T>
bool Take(T* pixels, int w, int h, FwGpuFormat format, FwImage& image)
{
    if (!pixels) return false;
    image.width = static_cast<uint32_t>(w);
    image.height = static_cast<uint32_t>(h);
    image.format = format;
    const size_t bytes = static_cast<size_t>(w) * h * 4 * sizeof(T);
    const auto* first = reinterpret_cast<const uint8_t*>(pixels);
    image.pixels.assign(first, first + bytes);
    stbi_image_free(pixels);
    return true;
}

bool DecodeEightOrSixteen(const std::vector<uint8_t>& bytes, FwImage& image)
{
    if (!SizeAcceptable(bytes)) return false;
    // The loads below ask for four channels whatever the file holds, as Take's byte count relies
    // on; channels receives the file's own count and goes unused.
    int w = 0, h = 0, channels = 0;
    if (stbi_is_16_bit_from_memory(Data(bytes), Length(bytes))) {
        stbi_us* pixels =
            stbi_load_16_from_memory(Data(bytes), Length(bytes), &w, &h, &channels, 4);
        return Take(pixels, w, h, FwGpuFormat::Rgba16Unorm, image);
    }
    stbi_uc* pixels = stbi_load_from_memory(Data(bytes), Length(bytes), &w, &h, &channels, 4);
    return Take(pixels, w, h, FwGpuFormat::Rgba8Unorm, image);
}

bool LoadPicture(const std::vector<uint8_t>& bytes, FwImage& image)
{
    return IsPicture(bytes) && DecodeEightOrSixteen(bytes, image);
}

// TGA has no signature: whatever the picture decoder refused and is not HDR is tried here.
// (DDS would come before TGA; no file of ours is DDS, so there is no decoder for it.)
bool LoadTga(const std::vector<uint8_t>& bytes, FwImage& image)
{
    return !IsPicture(bytes) && !IsHdr(bytes) && DecodeEightOrSixteen(bytes, image);
}

bool LoadHdr(const std::vector<uint8_t>& bytes, FwImage& image)
{
    if (!IsHdr(bytes) || !SizeAcceptable(bytes)) return false;
    int w = 0, h = 0, channels = 0;
    float* pixels = stbi_loadf_from_memory(Data(bytes), Length(bytes), &w, &h, &channels, 4);
    return Take(pixels, w, h, FwGpuFormat::Rgba32Float, image);
}

}  // namespace

bool FwDecodeImage(const std::vector<uint8_t>& bytes, FwImage& image)
{
    image = FwImage{};
    if (bytes.empty() || bytes.size() > kMaxImageFileBytes) return false;
    using Loader = bool (*)(const std::vector<uint8_t>&, FwImage&);
    for (Loader load : {LoadPicture, LoadTga, LoadHdr})
        if (load(bytes, image)) return true;
    image = FwImage{};
    return false;
}

bool FwReadImageFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    const std::string resolved = FwResolvePath(path);
    std::ifstream file(resolved, std::ios::binary | std::ios::ate);
    if (!file) return false;
    const std::streamoff size = file.tellg();
    // tellg gives -1 on failure, so the sign is tested before the cast to unsigned would turn it
    // into a huge size.
    if (size <= 0 || static_cast<uint64_t>(size) > kMaxImageFileBytes) return false;
    bytes.resize(static_cast<size_t>(size));
    file.seekg(0);
    return static_cast<bool>(file.read(reinterpret_cast<char*>(bytes.data()), size));
}

FwImageBox FwVisibleBox(const FwImage& image)
{
    const uint32_t w = image.width, h = image.height;
    if (image.format != FwGpuFormat::Rgba8Unorm || image.pixels.size() < size_t{w} * h * 4)
        return {0, 0, w, h};
    const auto alpha = [&](uint32_t x, uint32_t y) {
        return image.pixels[(size_t{y} * w + x) * 4 + 3];
    };
    const auto rowShows = [&](uint32_t y) {
        for (uint32_t x = 0; x < w; ++x)
            if (alpha(x, y)) return true;
        return false;
    };
    uint32_t top = 0, bottom = h;
    while (top < h && !rowShows(top)) ++top;
    // An image without rows or columns leaves here too. Past this point row top is known to show,
    // so the search for bottom needs no bounds check.
    if (top == h) return {};
    while (!rowShows(bottom - 1)) --bottom;
    uint32_t left = w, right = 0;
    // Each row is searched only outside the columns already found. With w = 8, a row showing
    // texels 3 to 5 gives left 3 and right 6, one past the last; a next row showing only texel 1
    // moves left to 1, for a width of 5.
    for (uint32_t y = top; y < bottom && (left > 0 || right < w); ++y) {
        for (uint32_t x = 0; x < left; ++x)
            if (alpha(x, y)) {
                left = x;
                break;
            }
        for (uint32_t x = w; x > right; --x)
            if (alpha(x - 1, y)) {
                right = x;
                break;
            }
    }
    return {left, top, right - left, bottom - top};
}

}  // namespace fw
