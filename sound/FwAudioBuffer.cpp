/*
 * Copies a decoded wave into an OpenAL buffer and frees it again when the last owner lets go. The
 * buffer holds its engine only weakly, so it never keeps the engine alive, and its destructor
 * touches OpenAL only while that engine exists.
 */
#include "sound/FwAudioBuffer.h"

#include "sound/FwAlApi.h"
#include "sound/FwAudioEngine.h"

namespace fw {

namespace {

ALenum FormatOf(const FwWave& wave)
{
    const bool mono = wave.channels == 1;
    switch (wave.type) {
        case FwSampleType::UInt8:
            return mono ? AL_FORMAT_MONO8 : AL_FORMAT_STEREO8;
        case FwSampleType::Int16:
            return mono ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
        case FwSampleType::Float32:
            return mono ? AL_FORMAT_MONO_FLOAT32 : AL_FORMAT_STEREO_FLOAT32;
    }
    return AL_NONE;
}

}  // namespace

std::shared_ptr<FwAudioBuffer> FwAudioBuffer::Create(const std::shared_ptr<FwAudioEngine>& engine,
                                                     const FwWave& wave)
{
    if (!engine || !engine->MakeCurrent()) return nullptr;
    if (wave.channels < 1 || wave.channels > 2 || wave.sampleRate <= 0) return nullptr;
    if (wave.data.size() > static_cast<size_t>(INT32_MAX)) return nullptr;
    std::shared_ptr<FwAudioBuffer> buffer(new FwAudioBuffer());
    // Clears any older error, so the checks below report only these calls.
    alGetError();
    alGenBuffers(1, &buffer->m_name);
    if (alGetError() != AL_NO_ERROR) return nullptr;
    // Set only once the name exists: from here on a failed upload returns null and the destructor
    // deletes the name.
    buffer->m_engine = engine;
    alBufferData(buffer->m_name, FormatOf(wave), wave.data.data(),
                 static_cast<ALsizei>(wave.data.size()), wave.sampleRate);
    if (alGetError() != AL_NO_ERROR) return nullptr;
    return buffer;
}

FwAudioBuffer::~FwAudioBuffer()
{
    auto engine = m_engine.lock();
    if (engine && engine->MakeCurrent()) alDeleteBuffers(1, &m_name);
}

}  // namespace fw
