#pragma once
// Writes small WAV files and renders what the sound manager's loopback engine hears.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "sound/FwSoundEffect.h"
#include "sound/FwSoundInstance.h"
#include "sound/FwSoundManager.h"

namespace soundtest {

constexpr int kRate = 48000;

struct WavFormat {
    uint16_t tag;  // 1 PCM, 3 float
    uint16_t bits;
    uint16_t channels;
};

inline std::vector<uint8_t> WavBytes(WavFormat f, const std::vector<uint8_t>& samples)
{
    std::vector<uint8_t> out(44 + samples.size());
    size_t at = 0;
    auto put = [&](uint32_t v, int n) {
        for (int i = 0; i < n; ++i) out[at++] = static_cast<uint8_t>(v >> (8 * i));
    };
    auto tag = [&](const char* t) {
        std::memcpy(out.data() + at, t, 4);
        at += 4;
    };
    const uint16_t block = f.channels * f.bits / 8;
    tag("RIFF");
    put(36 + static_cast<uint32_t>(samples.size()), 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(f.tag, 2);
    put(f.channels, 2);
    put(kRate, 4);
    put(kRate * block, 4);
    put(block, 2);
    put(f.bits, 2);
    tag("data");
    put(static_cast<uint32_t>(samples.size()), 4);
    if (!samples.empty()) std::memcpy(out.data() + at, samples.data(), samples.size());
    return out;
}

// Float samples, interleaved when stereo.
inline std::vector<uint8_t> FloatSamples(const std::vector<float>& values)
{
    std::vector<uint8_t> bytes(values.size() * 4);
    std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

inline std::string TempDir()
{
    auto dir = std::filesystem::temp_directory_path() /
               ("bz_sound_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
    return dir.string();
}

inline std::string WriteFile(const std::string& name, const std::vector<uint8_t>& bytes)
{
    const std::string path = TempDir() + "/" + name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
}

// A mono float WAV holding `frames` samples of `level`.
inline std::string WriteLevel(const std::string& name, float level, int frames)
{
    return WriteFile(name, WavBytes({3, 32, 1}, FloatSamples(std::vector<float>(frames, level))));
}

// A mono float WAV rising from 0 by `step` per sample, to tell where playback is.
inline std::string WriteRamp(const std::string& name, float step, int frames)
{
    std::vector<float> values(frames);
    for (int i = 0; i < frames; ++i) values[i] = step * static_cast<float>(i);
    return WriteFile(name, WavBytes({3, 32, 1}, FloatSamples(values)));
}

inline std::shared_ptr<fw::FwSoundEffect> LoadEffect(const std::string& path)
{
    auto effect = std::make_shared<fw::FwSoundEffect>();
    EXPECT_TRUE(effect->Load(path)) << path;
    return effect;
}

// Removes the files a test wrote.
class SoundFilesTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        fw::GetSoundManager()->Release();
        std::filesystem::remove_all(TempDir());
    }
};

// Each test starts on a fresh loopback engine with the listener at its defaults.
class LoopbackTest : public SoundFilesTest {
protected:
    void StartEngine(int channels)
    {
        fw::FwSoundManager* manager = fw::GetSoundManager();
        manager->m_listener = {};
        ASSERT_TRUE(manager->Init({fw::FwAudioOutput::Loopback, kRate, channels}));
        m_channels = channels;
    }
    void SetUp() override { StartEngine(1); }

    // Interleaved samples of the next `frames` frames.
    std::vector<float> Render(int frames)
    {
        std::vector<float> out(static_cast<size_t>(frames) * m_channels);
        EXPECT_TRUE(fw::GetSoundManager()->m_engine->Render(out.data(), frames));
        return out;
    }
    // The level of the last frame of the next `frames`, per channel.
    std::vector<float> Level(int frames = 256)
    {
        auto out = Render(frames);
        return {out.end() - m_channels, out.end()};
    }

    int m_channels = 1;
};

}  // namespace soundtest
