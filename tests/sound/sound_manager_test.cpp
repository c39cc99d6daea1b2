// The engine's life, and the registry of instances that keep playing.

#include "SoundTestKit.h"

namespace {

using fw::FwSoundState;
using namespace soundtest;

using SoundManagerTest = LoopbackTest;

size_t Registered() { return fw::GetSoundManager()->m_playingInstances.size(); }

TEST_F(SoundManagerTest, InitFacesTheGameForward)
{
    fw::GetSoundManager()->m_listener.orientTop = {0, 0, 1};
    ASSERT_TRUE(fw::GetSoundManager()->Init({fw::FwAudioOutput::Loopback, kRate, 1}));
    const auto& listener = fw::GetSoundManager()->m_listener;
    EXPECT_EQ(listener.orientFront, (fw::float3{0, 0, 1}));
    // Only the front is set; the rest is left as it was.
    EXPECT_EQ(listener.orientTop, (fw::float3{0, 0, 1}));
}

TEST_F(SoundManagerTest, OneShotOutlivesItsOwnerUntilTheUpdateAfterItEnds)
{
    auto effect = LoadEffect(WriteLevel("short.wav", 0.5f, 480));
    auto owner = effect->CreateInstance(false);
    std::weak_ptr<fw::FwSoundInstance> watch = owner;
    owner->Play(false, true);
    owner.reset();
    ASSERT_FALSE(watch.expired());

    EXPECT_NEAR(Level(400)[0], 0.5f, 1e-6);
    fw::GetSoundManager()->Update();
    EXPECT_EQ(Registered(), 1u);
    Render(80);
    EXPECT_EQ(Registered(), 1u);
    EXPECT_FALSE(watch.expired());
    fw::GetSoundManager()->Update();
    EXPECT_EQ(Registered(), 0u);
    EXPECT_TRUE(watch.expired());
}

TEST_F(SoundManagerTest, LoopStaysRegisteredUntilPausedOrStopped)
{
    auto effect = LoadEffect(WriteLevel("short.wav", 0.5f, 480));
    for (bool pause : {true, false}) {
        auto instance = effect->CreateInstance(false);
        instance->Play(true, true);
        instance->Play(true, true);  // the same instance is held once
        Render(480 * 3);
        fw::GetSoundManager()->Update();
        EXPECT_EQ(Registered(), 1u);
        pause ? instance->Pause() : instance->Stop();
        EXPECT_EQ(Registered(), 1u);
        fw::GetSoundManager()->Update();
        EXPECT_EQ(Registered(), 0u) << (pause ? "paused" : "stopped");
        // The owner's reference is all that is left.
        EXPECT_EQ(instance.use_count(), 1);
    }
}

TEST_F(SoundManagerTest, SecondInitDropsTheFirstEngineAndItsVoices)
{
    auto effect = LoadEffect(WriteLevel("level.wav", 0.5f, 48000));
    auto old = effect->CreateInstance(false);
    old->Play(true, true);
    ASSERT_EQ(Registered(), 1u);

    ASSERT_TRUE(fw::GetSoundManager()->Init({fw::FwAudioOutput::Loopback, kRate, 1}));
    EXPECT_EQ(Registered(), 0u);
    EXPECT_EQ(Level()[0], 0.0f);
    // Voices and data of the first engine stay silent instead of reaching the second.
    old->Play(true, false);
    EXPECT_EQ(old->GetState(), FwSoundState::Stopped);
    EXPECT_EQ(Level()[0], 0.0f);
    EXPECT_FALSE(effect->CreateInstance(false));

    auto fresh = LoadEffect(WriteLevel("level.wav", 0.25f, 48000))->CreateInstance(false);
    fresh->Play(true, false);
    old.reset();  // must not delete the new voice that may carry the old one's name
    EXPECT_NEAR(Level()[0], 0.25f, 1e-6);
}

TEST_F(SoundManagerTest, ReleaseIsSafeToRepeat)
{
    auto effect = LoadEffect(WriteLevel("level.wav", 0.5f, 48000));
    auto instance = effect->CreateInstance(true);
    instance->Play3D({1, 0, 0}, true, true);
    fw::GetSoundManager()->Release();
    fw::GetSoundManager()->Release();
    fw::GetSoundManager()->Update();
    EXPECT_EQ(Registered(), 0u);
    EXPECT_FALSE(fw::GetSoundManager()->m_engine);
    // Everything made on the released engine is inert, down to its destruction.
    instance->Play3D({1, 0, 0}, true, true);
    instance->SetVolume(2);
    instance->Apply3D();
    EXPECT_EQ(instance->GetState(), FwSoundState::Stopped);
    EXPECT_EQ(Registered(), 0u);
}

// The engine used without a sound card and by headless runs: silent, but time
// passes one frame per Update, so one-shots end and leave the registry.
TEST_F(SoundFilesTest, SilentEngineAdvancesOneFrameOfTimePerUpdate)
{
    auto* manager = fw::GetSoundManager();
    ASSERT_TRUE(manager->Init({fw::FwAudioOutput::Silent}));
    EXPECT_EQ(manager->m_engine->Output(), fw::FwAudioOutput::Silent);
    // 40 ms: gone after the third 16 ms frame.
    auto instance = LoadEffect(WriteLevel("short.wav", 0.5f, kRate / 25))->CreateInstance(false);
    instance->Play(false, true);
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(instance->GetState(), FwSoundState::Playing) << frame;
        manager->Update();
    }
    EXPECT_EQ(instance->GetState(), FwSoundState::Stopped);
    EXPECT_EQ(manager->m_playingInstances.size(), 0u);
}

// Here there is no sound card; with ALSOFT_DRIVERS=null the default device is the
// null output, otherwise the engine falls back to silent. Either way it starts.
TEST_F(SoundFilesTest, DeviceEngineStartsWithOrWithoutASoundCard)
{
    auto* manager = fw::GetSoundManager();
    ASSERT_TRUE(manager->Init());
    auto effect = LoadEffect(WriteLevel("level.wav", 0.5f, 4800));
    auto instance = effect->CreateInstance(true);
    ASSERT_TRUE(instance);
    instance->Play3D({0, 0, 2}, false, true);
    manager->Update();
}

}  // namespace

// The pause: a looping effect stops where it is and goes on from there, not from its start;
// the music plays on, quieter, and comes back to its level; the resumed loop is held again.
// (Gain changes glide, so levels are read well after them and to within a little.)
TEST_F(SoundManagerTest, PauseHoldsEffectsWhereTheyAreAndDipsTheMusic)
{
    fw::FwSoundManager* manager = fw::GetSoundManager();
    auto ramp = LoadEffect(WriteRamp("ramp.wav", 1.0f / 4096, 4096));
    auto loop = ramp->CreateInstance(false);
    loop->Play(true, true);
    const float before = Render(1000).back();
    manager->PauseEffects();
    EXPECT_EQ(loop->GetState(), FwSoundState::Paused);
    EXPECT_EQ(Level()[0], 0.0f);
    manager->Update();
    EXPECT_EQ(manager->m_playingInstances.count(loop.get()), 0u);
    manager->ResumeEffects();
    EXPECT_EQ(loop->GetState(), FwSoundState::Playing);
    EXPECT_EQ(manager->m_playingInstances.count(loop.get()), 1u);
    EXPECT_TRUE(manager->StartedThisFrame().empty()) << "a resume is not a new sound";
    // The ramp goes on from the sample after the one it was paused on.
    EXPECT_NEAR(Render(1)[0], before + 1.0f / 4096, 1e-6);
    loop->Stop();

    auto level = LoadEffect(WriteLevel("music.wav", 0.5f, 480));
    auto music = level->CreateInstance(false);
    music->SetMusic(true);
    music->Play(true, true);
    EXPECT_NEAR(Level(2048)[0], 0.5f, 1e-3);
    manager->PauseEffects();
    EXPECT_EQ(music->GetState(), FwSoundState::Playing);
    EXPECT_NEAR(Level(2048)[0], 0.5f * fw::FwSoundManager::kPausedMusic, 1e-3);
    manager->ResumeEffects();
    EXPECT_NEAR(Level(2048)[0], 0.5f, 1e-3);
}

// The player's levels reach sounds already playing, and sounds started later.
TEST_F(SoundManagerTest, LevelsApplyToPlayingAndLaterSounds)
{
    fw::FwSoundManager* manager = fw::GetSoundManager();
    auto level = LoadEffect(WriteLevel("level.wav", 0.5f, 48000));
    auto effect = level->CreateInstance(false);
    effect->SetVolume(0.8f);
    effect->Play(true, true);
    EXPECT_NEAR(Level()[0], 0.4f, 1e-5);
    manager->m_effectsGain = 0.5f;
    manager->ApplyLevels();
    EXPECT_NEAR(Level(2048)[0], 0.2f, 1e-3);
    effect->Stop();
    manager->m_effectsGain = 0.25f;
    effect->Play(false, false);
    EXPECT_NEAR(Level(2048)[0], 0.1f, 1e-3);
    manager->m_effectsGain = 1;
}
