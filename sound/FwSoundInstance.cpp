/*
 * Drives one voice, turning the volume asked for and the emitter's position into the gain and
 * placement the voice takes. Levels and listener are read from the sound manager when a setter or
 * Apply3D runs, so later changes are heard only after another call. A start that succeeds is
 * reported to the manager, which can also hold the instance until it stops playing.
 */
#include "sound/FwSoundInstance.h"

#include "sound/FwSoundEffect.h"
#include "sound/FwSoundManager.h"

namespace fw {

FwSoundInstance::FwSoundInstance(std::unique_ptr<FwAudioSource> instance,
                                 std::shared_ptr<FwSoundEffect> effect, bool is3D)
    : m_instance(std::move(instance)), m_effect(std::move(effect)), m_is3D(is3D)
{
}

FwSoundInstance::~FwSoundInstance() { Stop(); }

void FwSoundInstance::Play(bool loop, bool keepPlaying)
{
    if (!m_instance) return;
    // The levels may have changed since the volume was set.
    SetVolume(m_volume);
    if (m_instance->Play(loop)) Register(keepPlaying);
}

void FwSoundInstance::Play3D(float3 position, bool loop, bool keepPlaying)
{
    if (!m_instance) return;
    SetVolume(1.0f);
    m_emitter.position = position;
    // Placed before it starts, so the first samples are already where they belong.
    Apply3D();
    if (m_instance->Play(loop)) Register(keepPlaying);
}

// Called only after the voice has started. With keepPlaying the instance must already be owned by
// a shared_ptr, or shared_from_this throws.
void FwSoundInstance::Register(bool keepPlaying)
{
    FwSoundManager* manager = GetSoundManager();
    if (m_effect) manager->NoteStarted(m_effect->Path());
    if (keepPlaying) manager->KeepPlaying(shared_from_this());
}

void FwSoundInstance::Stop()
{
    if (m_instance) m_instance->Stop();
}

void FwSoundInstance::Pause()
{
    if (m_instance) m_instance->Pause();
}

void FwSoundInstance::Resume()
{
    if (m_instance) m_instance->Resume();
}

void FwSoundInstance::SetVolume(float volume)
{
    if (!m_instance) return;
    // Kept without the level, so that setting it again never applies a level twice. A volume of
    // 0.5 at an effects level of 0.5 gives a gain of 0.25.
    m_volume = volume;
    const FwSoundManager* manager = GetSoundManager();
    m_instance->SetGain(volume * (m_music ? manager->MusicGain() : manager->m_effectsGain));
}

void FwSoundInstance::SetMusic(bool music)
{
    m_music = music;
    SetVolume(m_volume);
}

void FwSoundInstance::SetCurveDistanceScaler(float scale)
{
    if (!m_instance) return;
    m_emitter.curveDistanceScaler = scale;
    Apply3D();
}

void FwSoundInstance::Apply3D()
{
    if (!m_instance || !m_is3D) return;
    const float3 local = GetSoundManager()->m_listener.ToListenerSpace(m_emitter.position);
    // The scaler is the distance up to which gain stays full: with 2, an emitter 4 away plays at
    // half.
    m_instance->Place(local, m_emitter.curveDistanceScaler);
}

FwSoundState FwSoundInstance::GetState() const
{
    return m_instance ? m_instance->State() : FwSoundState::Stopped;
}

}  // namespace fw
