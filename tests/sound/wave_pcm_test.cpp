// The browser build's own WAV reader decodes what SDL decodes on the desktop.

#include <gtest/gtest.h>

#include <filesystem>

#include "SoundTestKit.h"
#include "platform/FwPath.h"
#include "sound/FwWave.h"

namespace {

using soundtest::WavBytes;

// Decodes the same bytes with FwDecodeWave as the reference and with FwDecodePcmWave, and requires
// the same verdict and, on success, the same format and bytes. A file both reject therefore
// passes. The tests feed it the built sound files, then small hand-made ones. An ASSERT here
// leaves only this helper, so the remaining files are still compared.
void ExpectSameAsSdl(const std::vector<uint8_t>& bytes, const std::string& name)
{
    fw::FwWave sdl, ours;
    const bool sdlOk = fw::FwDecodeWave(bytes.data(), bytes.size(), sdl);
    ASSERT_EQ(fw::FwDecodePcmWave(bytes.data(), bytes.size(), ours), sdlOk) << name;
    if (!sdlOk) return;
    EXPECT_EQ(ours.type, sdl.type) << name;
    EXPECT_EQ(ours.channels, sdl.channels) << name;
    EXPECT_EQ(ours.sampleRate, sdl.sampleRate) << name;
    EXPECT_EQ(ours.data, sdl.data) << name;
}

TEST(PcmWaveReader, DecodesEveryShippedSoundAsSdlDoes)
{
    const std::filesystem::path sounds = BREEZE_BINARY_DIR "/test-data/Data/Sound";
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(sounds)) {
        if (entry.path().extension() != ".wav") continue;
        std::vector<unsigned char> bytes;
        ASSERT_TRUE(fw::FwReadWholeFile(entry.path().string(), bytes));
        ExpectSameAsSdl(bytes, entry.path().string());
        ++files;
    }
    // Without this, an empty folder would pass with nothing compared.
    EXPECT_GT(files, 10);
}

TEST(PcmWaveReader, FormatsAndDamageAsSdl)
{
    // 24 bytes divide evenly into the frames of all the formats below that use them. Read as 16
    // bits they start 16384, -16384, -32750, 32767; as floats they end in 1 and -1.
    const std::vector<uint8_t> samples = {0x00, 0x40, 0x00, 0xC0, 0x12, 0x80, 0xFF, 0x7F,
                                          0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,
                                          0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x80, 0xBF};
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases = {
        {"u8", WavBytes({1, 8, 1}, samples)},
        {"s16 stereo", WavBytes({1, 16, 2}, samples)},
        {"s24", WavBytes({1, 24, 1}, samples)},
        {"s32 stereo", WavBytes({1, 32, 2}, samples)},
        {"f32", WavBytes({3, 32, 1}, samples)},
        {"odd tail", WavBytes({1, 16, 2}, {0x00, 0x40, 0x00, 0xC0, 0x12})},
        {"three channels", WavBytes({1, 16, 3}, samples)},
        {"not a wave", {'R', 'I', 'F', 'F', 1, 2, 3}},
        {"empty", {}},
    };
    // A data size claiming more than the file holds.
    std::vector<uint8_t> longData = WavBytes({1, 16, 1}, samples);
    // The top byte of the little-endian data size, which now claims over two billion bytes.
    longData[43] = 0x7F;
    cases.push_back({"data size past the end", longData});
    std::vector<uint8_t> headerless = longData;
    // Drops the RIFF tag and its size, so the bytes start at WAVE.
    headerless.erase(headerless.begin(), headerless.begin() + 8);
    cases.push_back({"no RIFF header", headerless});
    for (const Case& c : cases) ExpectSameAsSdl(c.bytes, c.name);
}

}  // namespace
