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
    m_playingInstances[key] = std::move(instance);
}

void FwSoundManager::Release()
{
    // Voices first, while their engine still exists.
    m_playingInstances.clear();
    m_engine.reset();
}

FwSoundManager* GetSoundManager()
{
    static FwSoundManager manager;
    return &manager;
}

}  // namespace fw
