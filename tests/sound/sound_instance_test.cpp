// What is heard from effects and instances, rendered on a loopback engine.

#include <cmath>

#include "SoundTestKit.h"
#include "sound/FwWave.h"

namespace {

using fw::float3;
using fw::FwSoundState;
using namespace soundtest;

using SoundInstanceTest = LoopbackTest;

// One sample frame as raw file bytes, and the level each channel should give.
struct FormatCase {
    const char* name;
    WavFormat format;
    std::vector<uint8_t> frame;
    std::vector<float> heard;  // per channel, on an output of the file's channels
};

TEST_F(SoundInstanceTest, EachWaveFormatPlaysAtItsLevel)
{
    // Integer samples are scaled by their half range: u8 is centred on 128, so 192 gives (192 -
    // 128) / 128 = 0.5; the little-endian s16 0x4000 gives 16384 / 32768 = 0.5; and the s24
    // 0xE00000 is negative, -2097152 / 8388608 = -0.25.
    const std::vector<FormatCase> cases = {
        {"u8", {1, 8, 1}, {192}, {0.5f}},
        {"s16", {1, 16, 1}, {0x00, 0x40}, {0.5f}},
        {"s24", {1, 24, 1}, {0x00, 0x00, 0xE0}, {-0.25f}},
        {"f32", {3, 32, 1}, FloatSamples({-0.25f}), {-0.25f}},
        {"s16 stereo", {1, 16, 2}, {0x00, 0x40, 0x00, 0xE0}, {0.5f, -0.25f}},
        {"f32 stereo", {3, 32, 2}, FloatSamples({0.125f, 0.75f}), {0.125f, 0.75f}},
    };
    for (const auto& c : cases) {
        // The output takes the file's channel count, so each file channel is heard on its own
        // output channel with no up or down mixing.
        StartEngine(c.format.channels);
        std::vector<uint8_t> samples;
        // 1000 frames outlast the 256 that Level renders, so the level is read while the sound
        // still plays.
        for (int i = 0; i < 1000; ++i)
            samples.insert(samples.end(), c.frame.begin(), c.frame.end());
        auto effect = LoadEffect(WriteFile("format.wav", WavBytes(c.format, samples)));
        auto instance = effect->CreateInstance(false);
        ASSERT_TRUE(instance) << c.name;
        instance->Play(false, false);
        const auto heard = Level();
        for (size_t ch = 0; ch < c.heard.size(); ++ch)
            EXPECT_NEAR(heard[ch], c.heard[ch], 1e-4) << c.name << " channel " << ch;
    }
}

TEST_F(SoundInstanceTest, UnplayableFilesLoadNothing)
{
    // The first file is well formed, 100 frames of 6 bytes, and is refused for its channel count;
    // the others are cut short or have no content.
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> files = {
        {"three channels", WavBytes({1, 16, 3}, std::vector<uint8_t>(600))},
        {"not a wave", {'R', 'I', 'F', 'F', 1, 2, 3}},
        {"empty", {}},
    };
    for (const auto& [name, bytes] : files) {
        fw::FwSoundEffect effect;
        EXPECT_FALSE(effect.Load(WriteFile("bad.wav", bytes))) << name;
        // An effect that failed to load hands out a null instance.
        EXPECT_FALSE(effect.CreateInstance(false)) << name;
    }
    fw::FwSoundEffect missing;
    EXPECT_FALSE(missing.Load(TempDir() + "/missing.wav"));
}

TEST_F(SoundInstanceTest, FailedReloadKeepsWhatPlayed)
{
    auto effect = LoadEffect(WriteLevel("good.wav", 0.5f, 4800));
    // The failed load must leave both the path and the samples of the earlier one in place.
    EXPECT_FALSE(effect->Load(TempDir() + "/missing.wav"));
    EXPECT_EQ(effect->Path(), TempDir() + "/good.wav");
    auto instance = effect->CreateInstance(false);
    ASSERT_TRUE(instance);
    instance->Play(false, false);
    EXPECT_NEAR(Level()[0], 0.5f, 1e-6);
}

TEST_F(SoundInstanceTest, VolumeScalesLinearlyAndAmplifiesAboveOne)
{
    auto effect = LoadEffect(WriteLevel("level.wav", 0.25f, 48000));
    auto instance = effect->CreateInstance(false);
    // The loudest case is 0.25 * 3 = 0.75, below full scale, so clipping cannot hide a wrong gain.
    for (float volume : {0.0f, 1.0f, 3.0f, 0.02f}) {
        instance->SetVolume(volume);
        instance->Play(false, false);
        EXPECT_NEAR(Level()[0], 0.25f * volume, 1e-6) << volume;
    }
}

// The player's levels scale what sounds ask for: music by one, everything else by the other.
TEST_F(SoundInstanceTest, MusicAndEffectsFollowThePlayersLevels)
{
    auto effect = LoadEffect(WriteLevel("level.wav", 0.25f, 48000));
    auto music = effect->CreateInstance(false);
    auto sound = effect->CreateInstance(false);
    music->SetMusic(true);
    fw::FwSoundManager* manager = fw::GetSoundManager();
    // Set after the instances were made, so the levels must be taken up later than creation. The
    // effect is then heard at 0.25 * 2 * 0.3 = 0.15 and the music at 0.25 * 0.5 = 0.125.
    manager->m_musicGain = 0.5f;
    manager->m_effectsGain = 0.3f;
    sound->SetVolume(2.0f);
    sound->Play(false, false);
    EXPECT_NEAR(Level()[0], 0.25f * 2.0f * 0.3f, 1e-6);
    // Both would add up in the output, so the effect stops before the music is measured.
    sound->Stop();
    music->SetVolume(1.0f);
    music->Play(false, false);
    EXPECT_NEAR(Level()[0], 0.25f * 0.5f, 1e-6);
    // The manager is shared between tests and StartEngine itself sets back only the listener, so
    // the gains are restored here.
    manager->m_musicGain = manager->m_effectsGain = 1.0f;
}

TEST_F(SoundInstanceTest, Play3DPutsTheVolumeBackToOne)
{
    auto effect = LoadEffect(WriteLevel("level.wav", 0.25f, 48000));
    auto instance = effect->CreateInstance(true);
    instance->SetVolume(3.0f);
    // The source is near enough for full level, so a volume still at 3 would be heard as 0.75
    // instead of 0.25.
    instance->Play3D({0, 0, 0.5f}, false, false);
    EXPECT_NEAR(Level()[0], 0.25f, 1e-6);
}

// The gain is relative to the file's own level.
struct DistanceCase {
    float scaler;
    float distance;
    float gain;
};

// Full level up to the scaler, scaler / distance beyond, whichever way the
// source lies from the listener.
TEST_F(SoundInstanceTest, DistanceCurveFollowsTheScaler)
{
    const std::vector<DistanceCase> cases = {
        {1, 0.5f, 1},  {1, 1, 1},    {1, 4, 0.25f}, {2, 1.5f, 1},    {2, 2, 1},
        {2, 8, 0.25f}, {5, 4.9f, 1}, {5, 10, 0.5f}, {5, 40, 0.125f},
    };
    // Each direction has length 1 (0.36 + 0.64 for the slanted one), so multiplying by the
    // distance puts the source exactly that far away.
    const float3 directions[] = {{0, 0, 1}, {0.6f, 0, -0.8f}, {0, -1, 0}};
    auto effect = LoadEffect(WriteLevel("level.wav", 0.5f, 48000));
    auto instance = effect->CreateInstance(true);
    auto& listener = fw::GetSoundManager()->m_listener;
    // Away from the origin, so that a distance measured from the origin instead of the listener
    // would fail.
    listener.position = {3, 1, -2};
    for (const auto& c : cases)
        for (float3 d : directions) {
            // The scaler comes before Play3D so that the mix computed at the start uses it; scaler
            // 2 at distance 8 gives 2 / 8 = 0.25.
            instance->SetCurveDistanceScaler(c.scaler);
            instance->Play3D(listener.position + d * c.distance, false, false);
            EXPECT_NEAR(Level()[0], 0.5f * c.gain, 1e-5)
                << "scaler " << c.scaler << " distance " << c.distance;
        }
}

// heardOn is the channel index into a rendered stereo frame, so 1 - heardOn is the side that must
// stay silent.
struct SideCase {
    const char* name;
    float3 front;
    float3 source;
    int heardOn;  // 0 left, 1 right
};

// Left-handed: facing +z, +x is on the right.
TEST_F(SoundInstanceTest, SourceIsHeardOnItsSide)
{
    const std::vector<SideCase> cases = {
        {"+x facing +z", {0, 0, 1}, {2, 0, 0}, 1},
        {"-x facing +z", {0, 0, 1}, {-2, 0, 0}, 0},
        {"-z facing +x", {1, 0, 0}, {0, 0, -2}, 1},
        {"+x facing -z", {0, 0, -1}, {2, 0, 0}, 0},
    };
    // SetUp started a mono engine, which cannot tell left from right.
    StartEngine(2);
    auto effect = LoadEffect(WriteLevel("level.wav", 0.5f, 48000));
    auto instance = effect->CreateInstance(true);
    for (const auto& c : cases) {
        fw::GetSoundManager()->m_listener.orientFront = c.front;
        instance->Play3D(c.source, false, false);
        const auto heard = Level();
        // Each source is 2 away, so the level is halved from 0.5, and all of it goes to one side.
        EXPECT_NEAR(heard[c.heardOn], 0.25f, 1e-5) << c.name;
        EXPECT_NEAR(heard[1 - c.heardOn], 0.0f, 1e-6) << c.name;
    }
}

// The mix is computed when asked for, as the game does every frame.
TEST_F(SoundInstanceTest, MixFollowsTheListenerOnApply3D)
{
    auto effect = LoadEffect(WriteLevel("level.wav", 0.5f, 48000));
    auto instance = effect->CreateInstance(true);
    instance->Play3D({0, 0, 1}, true, false);
    EXPECT_NEAR(Level()[0], 0.5f, 1e-6);
    // Moving the listener alone changes nothing until Apply3D; then the source is 4 away and 0.5 /
    // 4 = 0.125 is heard.
    fw::GetSoundManager()->m_listener.position = {0, 0, -3};
    EXPECT_NEAR(Level()[0], 0.5f, 1e-6);
    instance->Apply3D();
    // A change of gain is ramped in over a few hundred samples.
    EXPECT_NEAR(Level(4096)[0], 0.125f, 1e-6);
}

TEST_F(SoundInstanceTest, OneShotEndsAndLoopGoesOn)
{
    auto effect = LoadEffect(WriteLevel("short.wav", 0.5f, 480));
    auto once = effect->CreateInstance(false);
    once->Play(false, false);
    // The file has 480 frames: after 479 it still plays, and the very next frame ends it.
    Render(479);
    EXPECT_EQ(once->GetState(), FwSoundState::Playing);
    Render(1);
    EXPECT_EQ(once->GetState(), FwSoundState::Stopped);
    EXPECT_EQ(Level()[0], 0.0f);

    auto looping = effect->CreateInstance(false);
    looping->Play(true, false);
    // Runs over the loop's seam five times and stops 7 frames into the sixth round; each sample is
    // checked, so a gap at a seam would show as a 0.
    const auto out = Render(480 * 5 + 7);
    EXPECT_EQ(looping->GetState(), FwSoundState::Playing);
    for (float s : out) ASSERT_NEAR(s, 0.5f, 1e-6);
}

TEST_F(SoundInstanceTest, PlayRestartsFromTheBeginning)
{
    auto effect = LoadEffect(WriteRamp("ramp.wav", 1.0f / 4096, 4096));
    auto instance = effect->CreateInstance(false);
    instance->Play(false, false);
    // Each sample tells its own index: the last of 1000 frames is number 999. Had the second Play
    // carried on instead of rewinding, the next check would find 1009 rather than 9.
    EXPECT_NEAR(Level(1000)[0], 999.0f / 4096, 1e-6);
    instance->Play(false, false);
    EXPECT_NEAR(Level(10)[0], 9.0f / 4096, 1e-6);
    instance->Play3D({}, false, false);  // a 2D voice ignores the position, not the restart
    EXPECT_NEAR(Level(10)[0], 9.0f / 4096, 1e-6);
}

TEST_F(SoundInstanceTest, TwoInstancesOfOneEffectAreIndependent)
{
    auto effect = LoadEffect(WriteLevel("level.wav", 0.25f, 48000));
    auto a = effect->CreateInstance(false);
    auto b = effect->CreateInstance(false);
    a->Play(true, false);
    b->Play(true, false);
    // Both voices are mixed by adding, 0.25 + 0.25, so stopping one takes away exactly its share.
    EXPECT_NEAR(Level()[0], 0.5f, 1e-6);
    a->Stop();
    EXPECT_NEAR(Level()[0], 0.25f, 1e-6);
    EXPECT_EQ(b->GetState(), FwSoundState::Playing);
}

TEST_F(SoundInstanceTest, DestroyingAnInstanceSilencesIt)
{
    auto effect = LoadEffect(WriteLevel("level.wav", 0.25f, 48000));
    auto instance = effect->CreateInstance(false);
    instance->Play(true, false);
    // The instance loops and would never end by itself; the effect stays loaded, so the silence
    // comes from destroying the instance.
    instance.reset();
    EXPECT_EQ(Level()[0], 0.0f);
}

// Built on SoundFilesTest rather than LoopbackTest, so no engine is started in SetUp.
TEST_F(SoundFilesTest, WithoutEngineNothingLoadsAndNothingIsMade)
{
    // Drops an engine that may still be there; the file written below is a good one, so only the
    // lack of an engine can fail the load.
    fw::GetSoundManager()->Release();
    fw::FwSoundEffect effect;
    EXPECT_FALSE(effect.Load(WriteLevel("level.wav", 0.5f, 100)));
    EXPECT_FALSE(effect.CreateInstance(false));
}

}  // namespace

namespace {

TEST_F(SoundInstanceTest, StartedSoundsAreListedUntilTheNextUpdate)
{
    const std::string a = WriteLevel("a.wav", 0.5f, 100), b = WriteLevel("b.wav", 0.5f, 100);
    auto effectA = LoadEffect(a), effectB = LoadEffect(b);
    auto first = effectA->CreateInstance(false), second = effectB->CreateInstance(true);
    ASSERT_TRUE(first && second);
    fw::FwSoundManager* manager = fw::GetSoundManager();
    // Empties the list first, so that only the starts below are counted.
    manager->Update();
    first->SetVolume(0.2f);  // changing a voice starts nothing
    first->Play(false, true);
    second->Play3D({1, 0, 0}, true, true);
    first->Play(false, false);
    // Listed by file path in the order of the calls, 2D and 3D alike; restarting a voice that is
    // still playing adds its path again.
    EXPECT_EQ(manager->StartedThisFrame(), (std::vector<std::string>{a, b, a}));
    manager->Update();
    EXPECT_TRUE(manager->StartedThisFrame().empty());
}

}  // namespace

// A damaged size in a WAV's header cannot make the reader ask for gigabytes: it takes the
// frames that are really there (the fuzzer's find: a data chunk claiming 4 GB).
TEST(WaveReader, ChunkSizesPastTheEndOfTheFileAreCutToIt)
{
    // Four mono 16-bit frames, 8 bytes.
    const std::vector<uint8_t> samples = {0x00, 0x40, 0x00, 0xC0, 0x00, 0x20, 0x00, 0x00};
    struct Case {
        const char* name;
        size_t offset;    // of the size field made too large
        bool headerless;  // starting at WAVE, as SDL also takes
    } cases[] = {{"data chunk", 40, false}, {"riff", 4, false}, {"no RIFF header", 40, true}};
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = soundtest::WavBytes({1, 16, 1}, samples);
        // The top byte of a little-endian size: the data chunk's 8 becomes 0xFF000008, far past
        // the end of the file.
        bytes[c.offset + 3] = 0xFF;
        // Cuts off "RIFF" and its size. This follows the damage because the offsets count from the
        // start of the full header.
        if (c.headerless) bytes.erase(bytes.begin(), bytes.begin() + 8);
        fw::FwWave wave;
        ASSERT_TRUE(fw::FwDecodeWave(bytes.data(), bytes.size(), wave)) << c.name;
        EXPECT_EQ(wave.Frames(), 4u) << c.name;
        EXPECT_EQ(wave.data, samples) << c.name;
    }
}
