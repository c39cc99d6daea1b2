/*
 * Converts interleaved 16-bit samples to and from blocks of 4-bit codes, and wraps encoded blocks
 * in a WAV file. Both directions advance the same Channel state through Apply, so the encoder
 * follows exactly what the decoder will rebuild and rounding errors do not drift apart. Each block
 * opens with a 4-byte header per channel that resets this state, then holds groups of 4 bytes per
 * channel, 8 frames a group. The encoder picks a block's starting step by trial and then each code
 * with Choose.
 */
#include "sound/FwImaAdpcm.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace fw {

namespace {

constexpr int kMaxStepIndex = 88;

constexpr int16_t kSteps[kMaxStepIndex + 1] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,   21,    23,
    25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,   73,    80,
    88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,  253,   279,
    307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,  876,   963,
    1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749, 3024,  3327,
    3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493, 10442, 11487,
    12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

// Indexed by the whole code; bit 3 is only the sign, so both halves match. Small differences
// shrink the step by one entry, large ones grow it by up to eight.
constexpr int kIndexSteps[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

struct Channel {
    int predictor = 0;
    int index = 0;

    // Applies one 4-bit code and gives the new sample.
    int16_t Apply(int code)
    {
        // Each shift truncates on its own, and both directions rely on that same rounding. From
        // index 0 (step 7), code 7 adds 0 + 1 + 3 + 7 = 11 and moves to index 8 (step 16).
        const int step = kSteps[index];
        int diff = step >> 3;
        if (code & 1) diff += step >> 2;
        if (code & 2) diff += step >> 1;
        if (code & 4) diff += step;
        predictor += (code & 8) ? -diff : diff;
        predictor = std::clamp(predictor, -32768, 32767);
        // The clamp keeps the next lookup inside kSteps.
        index = std::clamp(index + kIndexSteps[code], 0, kMaxStepIndex);
        return static_cast<int16_t>(predictor);
    }

    // The code whose result comes nearest the sample.
    int Choose(int sample) const
    {
        int best = 0, bestError = 1 << 30;
        for (int code = 0; code < 16; ++code) {
            // Tried on a copy, so the caller must still Apply the chosen code to move the real
            // state on. Ties keep the lowest code.
            Channel trial = *this;
            const int error = std::abs(trial.Apply(code) - sample);
            if (error < bestError) {
                best = code;
                bestError = error;
            }
        }
        return best;
    }
};

// A block may start at any step size: the one that follows its first frames best, so a loud
// start (a loop's, a drum's) is not spent growing the step from where the last block left it.
constexpr size_t kTrialFrames = 64;

// Encodes the opening frames once from every step index and keeps the one with the least squared
// error. With no frames every error is 0, so index 0 wins.
template <typename Sample>
int BestStartIndex(int first, Sample sample, size_t frames)
{
    int best = 0;
    int64_t bestError = INT64_MAX;
    for (int index = 0; index <= kMaxStepIndex; ++index) {
        Channel trial{first, index};
        int64_t error = 0;
        // The sum is 64-bit because one squared miss can already exceed 32 bits.
        for (size_t i = 0; i < frames; ++i) {
            const int64_t miss = trial.Apply(trial.Choose(sample(i))) - sample(i);
            error += miss * miss;
        }
        if (error < bestError) {
            best = index;
            bestError = error;
        }
    }
    return best;
}

void Put(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void PutTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

}  // namespace

int FwImaAdpcmFramesPerBlock(int channels, int blockAlign)
{
    if (channels < 1 || channels > 2) return 0;
    const int header = 4 * channels, group = 4 * channels;
    if (blockAlign <= header || (blockAlign - header) % group != 0) return 0;
    // The 1 is the frame stored whole in the header. A mono block of 256 bytes gives 1 + 252 / 4 *
    // 8 = 505 frames.
    return 1 + (blockAlign - header) / group * 8;
}

bool FwDecodeImaAdpcm(const FwImaAdpcmFormat& format, const uint8_t* data, size_t size,
                      std::vector<int16_t>& samples)
{
    const int channels = format.channels;
    const int perBlock = FwImaAdpcmFramesPerBlock(channels, format.blockAlign);
    // Past this check blockAlign is above zero, so the division below is defined.
    if (perBlock == 0 || perBlock != format.samplesPerBlock) return false;
    const size_t header = 4 * channels, group = 4 * channels;
    std::vector<int16_t> out;
    out.reserve(size / format.blockAlign * perBlock * channels + perBlock * channels);
    // Trailing bytes too few for a header are ignored.
    for (size_t at = 0; at + header <= size;) {
        const size_t blockBytes = std::min<size_t>(format.blockAlign, size - at);
        const uint8_t* block = data + at;
        Channel state[2];
        for (int c = 0; c < channels; ++c) {
            const uint8_t* h = block + 4 * c;
            // The cast to 16 bits restores the sign: bytes 00 80 become -32768.
            state[c].predictor = static_cast<int16_t>(h[0] | h[1] << 8);
            state[c].index = h[2];
            // Decoding goes into a local vector, so a failure here leaves the caller's samples
            // untouched.
            if (state[c].index > kMaxStepIndex) return false;
            out.push_back(static_cast<int16_t>(state[c].predictor));
        }
        const size_t groups = (blockBytes - header) / group;
        const size_t first = out.size();
        out.resize(first + groups * 8 * channels);
        for (size_t g = 0; g < groups; ++g) {
            for (int c = 0; c < channels; ++c) {
                const uint8_t* bytes = block + header + g * group + 4 * c;
                for (int i = 0; i < 8; ++i) {
                    // The low half of each byte comes first.
                    const int code = (bytes[i / 2] >> (4 * (i & 1))) & 15;
                    // Channels alternate every 4 bytes in the block but every sample in the
                    // output. In stereo, group 1, code 2 of the second channel lands at first + 10
                    // * 2 + 1.
                    out[first + (g * 8 + i) * channels + c] = state[c].Apply(code);
                }
            }
        }
        at += blockBytes;
    }
    const size_t frames = out.size() / channels;
    // Cuts off the frames that only filled up the last group; a count above what was decoded
    // changes nothing.
    if (format.factFrames >= 0 && static_cast<size_t>(format.factFrames) < frames)
        out.resize(static_cast<size_t>(format.factFrames) * channels);
    samples = std::move(out);
    return true;
}

std::vector<uint8_t> FwEncodeImaAdpcmWav(const std::vector<int16_t>& samples, int channels,
                                         int sampleRate, int blockAlign,
                                         const std::vector<int16_t>& padding)
{
    const int perBlock = FwImaAdpcmFramesPerBlock(channels, blockAlign);
    if (perBlock == 0) return {};
    const size_t frames = samples.size() / channels;
    auto sampleAt = [&](size_t frame, int c) -> int {
        if (frame < frames) return samples[frame * channels + c];
        const size_t p = (frame - frames) * channels + c;
        return p < padding.size() ? padding[p] : 0;
    };
    std::vector<uint8_t> data;
    Channel state[2];
    for (size_t start = 0; start < frames; start += perBlock) {
        // A final short block ends with the last whole group of 8 frames.
        const size_t left = frames - start;
        // 10 frames left give (9 + 7) / 8 = 2 groups, with 7 frames filled by sampleAt; a single
        // frame left needs only the header.
        const size_t groups =
            left >= static_cast<size_t>(perBlock) ? (perBlock - 1) / 8 : (left - 1 + 7) / 8;
        for (int c = 0; c < channels; ++c) {
            // The header holds the exact sample, so the first frame of every block is lossless.
            state[c].predictor = sampleAt(start, c);
            const auto next = [&](size_t i) { return sampleAt(start + 1 + i, c); };
            state[c].index = BestStartIndex(state[c].predictor, next,
                                            std::min<size_t>(groups * 8, kTrialFrames));
            Put(data, static_cast<uint16_t>(state[c].predictor), 2);
            // The index takes one byte; the second is written as zero and the decoder skips it.
            Put(data, static_cast<uint32_t>(state[c].index), 2);
        }
        for (size_t g = 0; g < groups; ++g) {
            for (int c = 0; c < channels; ++c) {
                uint8_t bytes[4] = {};
                for (int i = 0; i < 8; ++i) {
                    const int code = state[c].Choose(sampleAt(start + 1 + g * 8 + i, c));
                    state[c].Apply(code);
                    bytes[i / 2] |= static_cast<uint8_t>(code << (4 * (i & 1)));
                }
                data.insert(data.end(), bytes, bytes + 4);
            }
        }
    }
    std::vector<uint8_t> out;
    PutTag(out, "RIFF");
    Put(out, static_cast<uint32_t>(4 + 8 + 20 + 8 + 4 + 8 + data.size() + (data.size() & 1)), 4);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put(out, 20, 4);
    Put(out, 0x11, 2);
    Put(out, static_cast<uint32_t>(channels), 2);
    Put(out, static_cast<uint32_t>(sampleRate), 4);
    // The product is taken in 64 bits so that it cannot overflow before the division.
    Put(out, static_cast<uint32_t>(static_cast<int64_t>(sampleRate) * blockAlign / perBlock), 4);
    Put(out, static_cast<uint32_t>(blockAlign), 2);
    Put(out, 4, 2);
    Put(out, 2, 2);  // extra bytes: the frames a block
    Put(out, static_cast<uint32_t>(perBlock), 2);
    PutTag(out, "fact");
    Put(out, 4, 4);
    // The true length, without padding, which lets the decoder trim the last group.
    Put(out, static_cast<uint32_t>(frames), 4);
    PutTag(out, "data");
    Put(out, static_cast<uint32_t>(data.size()), 4);
    out.insert(out.end(), data.begin(), data.end());
    if (data.size() & 1) out.push_back(0);
    return out;
}

}  // namespace fw
