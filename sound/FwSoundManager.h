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
};

FwSoundManager* GetSoundManager();

}  // namespace fw
