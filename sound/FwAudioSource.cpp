#include "sound/FwAudioSource.h"

#include <algorithm>
#include <cfloat>

#include "sound/FwAlApi.h"
#include "sound/FwAudioBuffer.h"
#include "sound/FwAudioEngine.h"

namespace fw {

namespace {

// OpenAL Soft clamps the source gain to AL_MAX_GAIN (1 by default) and will not
// mix above 16.
constexpr float kMaxGain = 16.0f;

}  // namespace

std::unique_ptr<FwAudioSource> FwAudioSource::Create(std::shared_ptr<FwAudioBuffer> buffer,
                                                     bool spatial)
{
    auto engine = buffer ? buffer->Engine() : nullptr;
    if (!engine || !engine->MakeCurrent()) return nullptr;
    std::unique_ptr<FwAudioSource> source(new FwAudioSource());
    alGetError();
    alGenSources(1, &source->m_name);
    if (alGetError() != AL_NO_ERROR) return nullptr;
    source->m_engine = engine;
    source->m_buffer = std::move(buffer);
    const ALuint name = source->m_name;
    alSourcef(name, AL_MAX_GAIN, kMaxGain);
    // A browser's OpenAL refuses a ceiling above 1, but its Web Audio gain never clamps:
    // volumes above 1 amplify there as they do here.
    alGetError();
    alSourcei(name, AL_BUFFER, static_cast<ALint>(source->m_buffer->Name()));
    // Listener-relative at the origin: a plain sound, neither panned nor attenuated.
    alSourcei(name, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(name, AL_POSITION, 0, 0, 0);
    alSourcef(name, AL_ROLLOFF_FACTOR, spatial ? 1.0f : 0.0f);
    alSourcei(name, AL_SOURCE_SPATIALIZE_SOFT, spatial ? AL_TRUE : AL_FALSE);
    if (alGetError() != AL_NO_ERROR) return nullptr;
    return source;
}

FwAudioSource::~FwAudioSource()
{
    if (!Current()) return;
    alSourceStop(m_name);
    alDeleteSources(1, &m_name);
}

bool FwAudioSource::Current() const
{
    auto engine = m_engine.lock();
    return engine && engine->MakeCurrent();
}

bool FwAudioSource::Play(bool loop)
{
    if (!Current()) return false;
    alSourceStop(m_name);
    alSourcei(m_name, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcePlay(m_name);
    return true;
}

void FwAudioSource::Stop()
{
    if (Current()) alSourceStop(m_name);
}

void FwAudioSource::Pause()
{
    if (Current()) alSourcePause(m_name);
}

void FwAudioSource::Resume()
{
    if (Current() && State() == FwSoundState::Paused) alSourcePlay(m_name);
}

void FwAudioSource::SetGain(float gain)
{
    if (Current()) alSourcef(m_name, AL_GAIN, std::clamp(gain, 0.0f, kMaxGain));
}

void FwAudioSource::Place(float3 local, float reference)
{
    if (!Current()) return;
    // OpenAL's listener looks down -z with +x to the right; ours looks down +z.
    alSource3f(m_name, AL_POSITION, local.x, local.y, -local.z);
    alSourcef(m_name, AL_REFERENCE_DISTANCE, std::max(reference, FLT_MIN));
}

FwSoundState FwAudioSource::State() const
{
    if (!Current()) return FwSoundState::Stopped;
    ALint state = AL_STOPPED;
    alGetSourcei(m_name, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) return FwSoundState::Playing;
    if (state == AL_PAUSED) return FwSoundState::Paused;
    return FwSoundState::Stopped;
}

}  // namespace fw
