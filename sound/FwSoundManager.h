#pragma once
// Owns the audio engine, the one listener of every 3D sound, and the instances
// that were asked to keep playing after their owner lets go.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sound/FwAudioEngine.h"
#include "sound/FwAudioListener.h"

namespace fw {

class FwSoundInstance;

class FwSoundManager {
public:
    FwSoundManager() = default;
    FwSoundManager(const FwSoundManager&) = delete;
    FwSoundManager& operator=(const FwSoundManager&) = delete;
    ~FwSoundManager() { Release(); }

    // Starts a fresh engine, dropping any earlier one with its instances. Without
    // a sound card the engine runs silent; false only when none can be made.
    bool Init(const FwAudioEngineDesc& desc = {});
    void Update();
    void KeepPlaying(std::shared_ptr<FwSoundInstance> instance);
    // The files of the sounds started since the last Update, in order (for the trace).
    void NoteStarted(const std::string& path) { m_started.push_back(path); }
    const std::vector<std::string>& StartedThisFrame() const { return m_started; }
    // Safe to repeat.
    void Release();
    // Pause: every sound but the music stops where it is, and the music goes quieter.
    void PauseEffects();
    // Each paused sound goes on from where it stopped; the music comes back up.
    void ResumeEffects();
    bool EffectsPaused() const { return m_effectsPaused; }
    // The music's level with the pause's dip in it.
    float MusicGain() const { return m_musicGain * (m_effectsPaused ? kPausedMusic : 1.0f); }
    // Puts the current levels on every sound that is playing or paused.
    void ApplyLevels();
    static constexpr float kPausedMusic = 0.35f;

    // The only strong owner; buffers and voices hold it weakly.
    std::shared_ptr<FwAudioEngine> m_engine;
    FwAudioListener m_listener;
    // The player's levels for music and for every other sound, applied as instances set
    // their volume (1: as designed).
    float m_musicGain = 1.0f;
    float m_effectsGain = 1.0f;
    std::map<FwSoundInstance*, std::shared_ptr<FwSoundInstance>> m_playingInstances;

private:
    std::vector<std::string> m_started;
    // Held here while paused: the update drops from m_playingInstances what is not playing.
    std::vector<std::shared_ptr<FwSoundInstance>> m_paused;
    bool m_effectsPaused = false;
};

FwSoundManager* GetSoundManager();

}  // namespace fw
