#pragma once
// IMA ADPCM (WAV format 0x11): 4 bits a sample, a quarter of 16-bit PCM. The content tool
// writes the game's sounds with it and both builds read them with the decoder here.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace fw {

struct FwImaAdpcmFormat {
    int channels = 0;
    int sampleRate = 0;
    int blockAlign = 0;       // bytes a block, all channels
    int samplesPerBlock = 0;  // frames a block
    long factFrames = -1;     // frames the file says it holds, -1 when it says nothing
};

// Frames a whole block of `blockAlign` bytes holds, 0 when no block can be that size.
int FwImaAdpcmFramesPerBlock(int channels, int blockAlign);

// Decodes the data chunk into interleaved 16-bit samples. A final block cut short gives the
// whole groups of frames it still holds; a block header with a step index out of range, or
// a format whose block cannot hold its frames, fails.
bool FwDecodeImaAdpcm(const FwImaAdpcmFormat& format, const uint8_t* data, size_t size,
                      std::vector<int16_t>& samples);

// A whole WAV file of interleaved 16-bit samples (1 or 2 channels). The frames past the end
// of the last group are taken from `padding` (the start of a loop, say) or are silence; the
// fact chunk keeps the true length.
std::vector<uint8_t> FwEncodeImaAdpcmWav(const std::vector<int16_t>& samples, int channels,
                                         int sampleRate, int blockAlign,
                                         const std::vector<int16_t>& padding = {});

}  // namespace fw
