/*
 * Reads a WAV file into memory for decoding and derives frame sizes from sample type and channel
 * count; a wave with no channels has zero frames instead of dividing by zero.
 */
#include "sound/FwWave.h"

#include "platform/FwPath.h"

namespace fw {

int FwWave::BytesPerFrame() const
{
    const int bytes = type == FwSampleType::UInt8 ? 1 : type == FwSampleType::Int16 ? 2 : 4;
    return bytes * channels;
}

size_t FwWave::Frames() const { return BytesPerFrame() > 0 ? data.size() / BytesPerFrame() : 0; }

bool FwLoadWave(const std::string& path, FwWave& wave)
{
    std::vector<unsigned char> bytes;
    if (!FwReadWholeFile(path, bytes)) return false;
    return FwDecodeWave(bytes.data(), bytes.size(), wave);
}

}  // namespace fw
