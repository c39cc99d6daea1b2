/*
 * Loads a WAV file into a buffer on the sound manager's engine and makes playable instances of it.
 * Load replaces the buffer and path only once every step has succeeded.
 */
#include "sound/FwSoundEffect.h"

#include "sound/FwAudioBuffer.h"
#include "sound/FwAudioSource.h"
#include "sound/FwSoundInstance.h"
#include "sound/FwSoundManager.h"
#include "sound/FwWave.h"

namespace fw {

bool FwSoundEffect::Load(const std::string& path)
{
    auto engine = GetSoundManager()->m_engine;
    if (!engine) return false;
    FwWave wave;
    if (!FwLoadWave(path, wave)) return false;
    auto buffer = FwAudioBuffer::Create(engine, wave);
    if (!buffer) return false;
    m_effect = std::move(buffer);
    m_path = path;
    return true;
}

std::shared_ptr<FwSoundInstance> FwSoundEffect::CreateInstance(bool use3D)
{
    if (!GetSoundManager()->m_engine || !m_effect) return nullptr;
    auto source = FwAudioSource::Create(m_effect, use3D);
    // Made on an engine that has since been replaced.
    if (!source) return nullptr;
    // The instance keeps this effect alive, so the effect must itself be owned by a shared_ptr.
    return std::make_shared<FwSoundInstance>(std::move(source), shared_from_this(), use3D);
}

}  // namespace fw
