#pragma once
// Decoded WAV data, ready for an audio buffer.

#include <cstdint>
#include <string>
#include <vector>

namespace fw {

enum class FwSampleType { UInt8, Int16, Float32 };

struct FwWave {
    FwSampleType type = FwSampleType::Int16;
    int channels = 0;           // 1 or 2
    int sampleRate = 0;         // frames per second
    std::vector<uint8_t> data;  // interleaved samples

    int BytesPerFrame() const;
    size_t Frames() const;
};

// PCM (8, 16, 24, 32 bit), float, ADPCM and A/mu-law WAVs, mono or stereo. Other
// widths are widened to float; more than two channels is refused.
bool FwDecodeWave(const void* bytes, size_t size, FwWave& wave);
// The same for plain PCM (8, 16, 24, 32 bit), float and IMA ADPCM WAVs, without SDL: the
// browser build decodes with it, and both builds decode IMA ADPCM with it so they hear the
// same samples. Sizes that run past the end of the file are cut to what is there.
bool FwDecodePcmWave(const void* bytes, size_t size, FwWave& wave);
bool FwIsImaAdpcmWave(const void* bytes, size_t size);
// Finds the file whatever the case of the path's letters.
bool FwLoadWave(const std::string& path, FwWave& wave);

}  // namespace fw
