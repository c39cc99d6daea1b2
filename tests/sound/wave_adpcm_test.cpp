// IMA ADPCM: what the content tool writes decodes as SDL decodes it, keeps its length and
// sound, and damage to a file costs no more than the file.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "sound/FwImaAdpcm.h"
#include "sound/FwWave.h"

namespace {

// Sends a synthetic signal through FwEncodeImaAdpcmWav and back through FwDecodeWave, then
// compares the result with SDL's decoder, with the original samples, or with the frame count a
// deliberate byte edit should leave. Music makes the same signal on each call, so the comparisons
// are repeatable. The damage cases edit bytes by offset and so rely on the layout the encoder
// writes: fmt as the first chunk and the fact count directly before the data chunk.
constexpr int kRate = 44100;

// Two tones, loud from the first frame, with a burst of noise now and then: the coder has to
// follow a loud start and a sudden attack.
std::vector<int16_t> Music(size_t frames, int channels)
{
    std::vector<int16_t> out;
    uint32_t noise = 7;
    for (size_t f = 0; f < frames; ++f) {
        for (int c = 0; c < channels; ++c) {
            // The phase of 1 makes frame 0 start at 0.4 * sin(1), about 11029 of 32767. The tones
            // and noise together peak below 0.65, so the conversion to int16_t cannot overflow.
            double v = 0.4 * std::sin(f * (0.05 + 0.02 * c) + 1) + 0.2 * std::sin(f * 0.31);
            if (f % 3000 > 2500) {
                // Unsigned arithmetic wraps, which the generator needs. The top 16 bits, 0 to
                // 65535, map to -1 up to just under 1.
                noise = noise * 1664525u + 1013904223u;
                v += 0.05 * (static_cast<int>(noise >> 16) / 32768.0 - 1.0);
            }
            out.push_back(static_cast<int16_t>(std::lround(v * 32767)));
        }
    }
    return out;
}

std::vector<int16_t> Samples(const fw::FwWave& wave)
{
    std::vector<int16_t> out(wave.data.size() / 2);
    // memcpy must not be given a null pointer, which an empty vector may return.
    if (!out.empty()) std::memcpy(out.data(), wave.data.data(), wave.data.size());
    return out;
}

bool DecodeWithSdl(const std::vector<uint8_t>& bytes, std::vector<int16_t>& samples, int& channels)
{
    SDL_AudioSpec spec;
    Uint8* data = nullptr;
    Uint32 length = 0;
    // The 1 passed to SDL_LoadWAV_RW below makes SDL close this stream, on failure too.
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!SDL_LoadWAV_RW(stream, 1, &spec, &data, &length)) return false;
    samples.assign(reinterpret_cast<int16_t*>(data), reinterpret_cast<int16_t*>(data + length));
    channels = spec.channels;
    SDL_FreeWAV(data);
    return spec.format == AUDIO_S16LSB;
}

size_t DataOffset(const std::vector<uint8_t>& wav)
{
    // Chunks start after the 12 bytes of RIFF, size and WAVE. The walk has no end check, so the
    // file must hold a data chunk.
    size_t at = 12;
    while (std::memcmp(&wav[at], "data", 4) != 0)
        at += 8 + (wav[at + 4] | wav[at + 5] << 8 | wav[at + 6] << 16);
    return at + 8;
}

TEST(ImaAdpcm, WholeBlocksDecodeAsSdlDecodesThem)
{
    for (int channels : {1, 2}) {
        // Per channel, 36 bytes hold 1 + 32 * 2 = 65 frames and 1024 bytes hold 2041.
        for (int blockAlign : {36 * channels, 1024 * channels}) {
            const int perBlock = fw::FwImaAdpcmFramesPerBlock(channels, blockAlign);
            const auto wav =
                fw::FwEncodeImaAdpcmWav(Music(perBlock * 5, channels), channels, kRate, blockAlign);
            std::vector<int16_t> sdl;
            int sdlChannels = 0;
            ASSERT_TRUE(DecodeWithSdl(wav, sdl, sdlChannels)) << SDL_GetError();
            fw::FwWave ours;
            ASSERT_TRUE(fw::FwDecodeWave(wav.data(), wav.size(), ours));
            EXPECT_EQ(ours.channels, sdlChannels);
            EXPECT_EQ(ours.sampleRate, kRate);
            EXPECT_EQ(Samples(ours), sdl) << channels << " channels, blocks of " << blockAlign;
        }
    }
}

// Lengths that end inside a block and inside a group of 8: the fact chunk keeps the length,
// and what is lost stays 30 dB under the sound, even over the first few frames.
TEST(ImaAdpcm, KeepsLengthAndSound)
{
    for (int channels : {1, 2}) {
        // 1 frame fits in the block header, 9 add one group of 8, 2041 fill a block and 2042 open
        // a second. 10007 is four blocks and 1843 frames, ending two frames into a group.
        for (size_t frames : {size_t(1), size_t(9), size_t(2041), size_t(2042), size_t(10007)}) {
            const auto original = Music(frames, channels);
            const auto wav = fw::FwEncodeImaAdpcmWav(original, channels, kRate, 1024 * channels);
            fw::FwWave wave;
            ASSERT_TRUE(fw::FwDecodeWave(wav.data(), wav.size(), wave)) << frames;
            ASSERT_EQ(wave.type, fw::FwSampleType::Int16);
            const auto decoded = Samples(wave);
            ASSERT_EQ(decoded.size(), original.size()) << channels << " channels, " << frames;
            double error = 0, signal = 0;
            for (size_t i = 0; i < decoded.size(); ++i) {
                error += std::pow(decoded[i] - original[i], 2.0);
                signal += std::pow(original[i], 2.0);
            }
            // 30 dB means the signal's energy is over 1000 times the error's. The floor of 1
            // avoids dividing by zero when decoding is exact.
            EXPECT_GT(10 * std::log10(signal / std::max(error, 1.0)), 30.0)
                << channels << " channels, " << frames << " frames";
            EXPECT_EQ(decoded[0], original[0]) << "a block starts with its exact sample";
        }
    }
}

struct Damage {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> apply;
    bool decodes;
    long frames;  // when it decodes; -1: fewer than the whole file's
};

TEST(ImaAdpcm, DamagedFilesFailOrGiveWhatTheyHold)
{
    const int perBlock = fw::FwImaAdpcmFramesPerBlock(2, 2048);
    const long whole = perBlock * 3;
    const auto good = fw::FwEncodeImaAdpcmWav(Music(whole, 2), 2, kRate, 2048);
    const size_t data = DataOffset(good);
    // 12 bytes of RIFF header plus 8 of chunk header. From here channels are at +2, block size at
    // +12 and frames per block at +18.
    const size_t fmt = 20;  // the fmt chunk's body
    auto put16 = [](std::vector<uint8_t>& b, size_t at, int v) {
        b[at] = static_cast<uint8_t>(v);
        b[at + 1] = static_cast<uint8_t>(v >> 8);
    };
    // Each stereo block has a 4-byte header per channel, with the step index in its third byte;
    // the highest valid index is 88. So data + 2048 + 6 is the second channel's index in the
    // second block. The cut inside a group keeps 2041 frames, one from the next header and 3 * 8
    // from whole groups: 2066.
    const std::vector<Damage> cases = {
        {"intact", [](auto&) {}, true, whole},
        {"step index past the table", [&](auto& b) { b[data + 2] = 89; }, false, 0},
        {"step index 255 in a later block", [&](auto& b) { b[data + 2048 + 6] = 255; }, false, 0},
        {"block size 0", [&](auto& b) { put16(b, fmt + 12, 0); }, false, 0},
        {"block size only a header", [&](auto& b) { put16(b, fmt + 12, 8); }, false, 0},
        {"block size off the group grid", [&](auto& b) { put16(b, fmt + 12, 2047); }, false, 0},
        {"frames a block not what the size holds",
         [&](auto& b) { put16(b, fmt + 18, perBlock + 8); }, false, 0},
        {"frames a block 65535", [&](auto& b) { put16(b, fmt + 18, 65535); }, false, 0},
        {"three channels", [&](auto& b) { put16(b, fmt + 2, 3); }, false, 0},
        {"no channels", [&](auto& b) { put16(b, fmt + 2, 0); }, false, 0},
        {"fmt without its extra bytes",
         [&](auto& b) {
             // The chunk size must shrink with the erased bytes, or the chunks after it would no
             // longer be found.
             b[fmt - 4] = 16;
             b.erase(b.begin() + fmt + 16, b.begin() + fmt + 20);
         },
         false, 0},
        {"fact says fewer",
         [&](auto& b) { b[data - 12] = 100, b[data - 11] = b[data - 10] = b[data - 9] = 0; }, true,
         100},
        {"fact says more than there is", [&](auto& b) { b[data - 9] = 0x7F; }, true, whole},
        {"cut inside a block header", [&](auto& b) { b.resize(data + 2048 + 5); }, true, perBlock},
        {"cut inside a group", [&](auto& b) { b.resize(data + 2048 + 8 + 8 * 3 + 5); }, true,
         perBlock + 1 + 8 * 3},
        {"cut after the first header", [&](auto& b) { b.resize(data + 8); }, true, 1},
        {"data size past the end", [&](auto& b) { b[data - 1] = 0x7F, b.resize(b.size() - 1000); },
         true, -1},
    };
    for (const Damage& c : cases) {
        // A fresh copy, so one case's damage does not reach the next.
        std::vector<uint8_t> bytes = good;
        c.apply(bytes);
        fw::FwWave wave;
        const bool ok = fw::FwDecodeWave(bytes.data(), bytes.size(), wave);
        ASSERT_EQ(ok, c.decodes) << c.name;
        if (!ok) continue;
        if (c.frames >= 0)
            EXPECT_EQ(static_cast<long>(wave.Frames()), c.frames) << c.name;
        else
            EXPECT_LT(static_cast<long>(wave.Frames()), whole) << c.name;
    }
    // Every cut of the file decodes to a prefix of the whole (the sanitizer build checks
    // that none reads past what it was given).
    fw::FwWave full;
    ASSERT_TRUE(fw::FwDecodeWave(good.data(), good.size(), full));
    // 7 shares no factor with the 8-byte group, so the cuts fall at every position within one.
    // Cuts that do not decode are allowed.
    for (size_t size = 0; size < good.size(); size += 7) {
        std::vector<uint8_t> cut(good.begin(), good.begin() + size);
        fw::FwWave wave;
        if (!fw::FwDecodeWave(cut.data(), cut.size(), wave)) continue;
        // Must come before std::equal, which reads as many bytes from full as wave holds.
        ASSERT_LE(wave.data.size(), full.data.size()) << size;
        ASSERT_TRUE(std::equal(wave.data.begin(), wave.data.end(), full.data.begin())) << size;
    }
}

}  // namespace
