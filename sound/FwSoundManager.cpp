/*
 * Runs the audio engine and keeps started instances alive until they stop. Update, meant to be
 * called once a frame, advances the engine and then drops instances that no longer play. Pausing
 * effects moves their ownership to a separate list, since Update would otherwise let them go.
 */
#include "sound/FwSoundManager.h"

#include "sound/FwSoundInstance.h"

namespace fw {

bool FwSoundManager::Init(const FwAudioEngineDesc& desc)
{
    Release();
    m_engine = FwAudioEngine::Create(desc);
    if (!m_engine) return false;
    // The game's forward axis.
    m_listener.orientFront = {0, 0, 1};
    return true;
}

void FwSoundManager::Update()
{
    // Cleared even without an engine, so the list covers one frame at most.
    m_started.clear();
    if (!m_engine) return;
    // A lost device is not recovered; the game goes on silent.
    m_engine->Update();
    for (auto it = m_playingInstances.begin(); it != m_playingInstances.end();) {
        if (it->second->GetState() == FwSoundState::Playing)
            ++it;
        else
            it = m_playingInstances.erase(it);
    }
}

void FwSoundManager::KeepPlaying(std::shared_ptr<FwSoundInstance> instance)
{
    if (!instance) return;
    FwSoundInstance* key = instance.get();
    // Keyed by address, so restarting a held instance does not add a second entry.
    m_playingInstances[key] = std::move(instance);
}

void FwSoundManager::PauseEffects()
{
    if (m_effectsPaused) return;
    m_effectsPaused = true;
    for (auto& [key, instance] : m_playingInstances) {
        if (instance->IsMusic() || instance->GetState() != FwSoundState::Playing) continue;
        instance->Pause();
        m_paused.push_back(instance);
    }
    // The flag is already set, so MusicGain now includes the dip: a music level of 1 becomes 0.35.
    ApplyLevels();
}

void FwSoundManager::ResumeEffects()
{
    if (!m_effectsPaused) return;
    m_effectsPaused = false;
    for (auto& instance : m_paused) {
        // A sound stopped while paused (its owner went) stays stopped.
        if (instance->GetState() != FwSoundState::Paused) continue;
        instance->Resume();
        // Update may have dropped it from the map during the pause.
        KeepPlaying(instance);
    }
    m_paused.clear();
    ApplyLevels();
}

void FwSoundManager::ApplyLevels()
{
    for (auto& [key, instance] : m_playingInstances) instance->SetVolume(instance->Volume());
    for (auto& instance : m_paused) instance->SetVolume(instance->Volume());
}

void FwSoundManager::Release()
{
    // Voices first, while their engine still exists.
    m_paused.clear();
    m_effectsPaused = false;
    m_playingInstances.clear();
    m_engine.reset();
}

FwSoundManager* GetSoundManager()
{
    static FwSoundManager manager;
    return &manager;
}

}  // namespace fw
