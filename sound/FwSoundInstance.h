#pragma once
// One playable voice of a sound effect, optionally placed in 3D. Every operation
// does nothing when the voice could not be made.

#include <memory>

#include "math/FwMath.h"
#include "sound/FwAudioEmitter.h"
#include "sound/FwAudioSource.h"

namespace fw {

class FwSoundEffect;

class FwSoundInstance : public std::enable_shared_from_this<FwSoundInstance> {
public:
    FwSoundInstance(std::unique_ptr<FwAudioSource> instance, std::shared_ptr<FwSoundEffect> effect,
                    bool is3D);
    FwSoundInstance(const FwSoundInstance&) = delete;
    FwSoundInstance& operator=(const FwSoundInstance&) = delete;
    ~FwSoundInstance();

    // Both restart from the beginning. keepPlaying lets the sound manager hold the
    // instance until it stops, so a one-shot outlives its owner.
    void Play(bool loop, bool keepPlaying);
    // Also puts the volume back to 1.
    void Play3D(float3 position, bool loop, bool keepPlaying);
    void Stop();
    void Pause();
    // Goes on from where Pause stopped it; not a new start.
    void Resume();
    void SetVolume(float volume);
    // Music follows the player's music level, everything else the effects level.
    void SetMusic(bool music);
    bool IsMusic() const { return m_music; }
    void SetCurveDistanceScaler(float scale);
    // Recomputes the mix from the listener as it is now.
    void Apply3D();
    FwSoundState GetState() const;

    // The volume last asked for (1 until set).
    float Volume() const { return m_volume; }
    bool HasVoice() const { return m_instance != nullptr; }
    bool Is3D() const { return m_is3D; }
    const FwAudioEmitter& Emitter() const { return m_emitter; }

private:
    void Register(bool keepPlaying);

    std::unique_ptr<FwAudioSource> m_instance;
    std::shared_ptr<FwSoundEffect> m_effect;
    FwAudioEmitter m_emitter;
    bool m_is3D = false;
    bool m_music = false;
    float m_volume = 1.0f;
};

}  // namespace fw
