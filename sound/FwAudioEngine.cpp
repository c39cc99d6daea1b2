#include "sound/FwAudioEngine.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

namespace fw {

namespace {

// The frame loop's budget: a silent engine advances by this much per Update.
constexpr int kFrameMilliseconds = 16;

ALCdevice* Device(void* device) { return static_cast<ALCdevice*>(device); }
ALCcontext* Context(void* context) { return static_cast<ALCcontext*>(context); }

}  // namespace

std::shared_ptr<FwAudioEngine> FwAudioEngine::Create(const FwAudioEngineDesc& desc)
{
    std::shared_ptr<FwAudioEngine> engine(new FwAudioEngine());
    bool opened = false;
    if (desc.output == FwAudioOutput::Loopback) {
        engine->m_output = FwAudioOutput::Loopback;
        opened = engine->OpenLoopback(desc.sampleRate, desc.channels);
    } else {
        if (desc.output == FwAudioOutput::Device) opened = engine->OpenDevice();
        if (!opened) {
            // No sound card (servers, CI): everything works, nothing is heard.
            engine->m_output = FwAudioOutput::Silent;
            opened = engine->OpenLoopback(desc.sampleRate, 1);
        }
    }
    if (!opened) return nullptr;
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    return engine;
}

FwAudioEngine::~FwAudioEngine()
{
    if (m_context) {
        if (alcGetCurrentContext() == Context(m_context)) alcMakeContextCurrent(nullptr);
        alcDestroyContext(Context(m_context));
    }
    if (m_device) alcCloseDevice(Device(m_device));
}

bool FwAudioEngine::OpenDevice()
{
    m_device = alcOpenDevice(nullptr);
    if (!m_device) return false;
    m_output = FwAudioOutput::Device;
    if (CreateContext(nullptr)) return true;
    alcCloseDevice(Device(m_device));
    m_device = nullptr;
    return false;
}

bool FwAudioEngine::OpenLoopback(int sampleRate, int channels)
{
    if (channels != 1 && channels != 2) return false;
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return false;
    m_device = alcLoopbackOpenDeviceSOFT(nullptr);
    if (!m_device) return false;
    m_sampleRate = sampleRate;
    m_channels = channels;
    // Float output without limiter or HRTF, so what is rendered is exactly what was asked.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 channels == 1 ? ALC_MONO_SOFT : ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,
                                 sampleRate,
                                 ALC_HRTF_SOFT,
                                 ALC_FALSE,
                                 ALC_OUTPUT_LIMITER_SOFT,
                                 ALC_FALSE,
                                 0};
    if (alcIsRenderFormatSupportedSOFT(Device(m_device), sampleRate, attributes[1],
                                       ALC_FLOAT_SOFT) &&
        CreateContext(attributes))
        return true;
    alcCloseDevice(Device(m_device));
    m_device = nullptr;
    return false;
}

bool FwAudioEngine::CreateContext(const int* attributes)
{
    m_context = alcCreateContext(Device(m_device), attributes);
    if (m_context && alcMakeContextCurrent(Context(m_context))) return true;
    if (m_context) alcDestroyContext(Context(m_context));
    m_context = nullptr;
    return false;
}

bool FwAudioEngine::MakeCurrent() const
{
    if (alcGetCurrentContext() == Context(m_context)) return true;
    return alcMakeContextCurrent(Context(m_context)) == ALC_TRUE;
}

bool FwAudioEngine::Update()
{
    if (m_output == FwAudioOutput::Silent) {
        const int frames = m_sampleRate * kFrameMilliseconds / 1000;
        m_scratch.resize(static_cast<size_t>(frames) * m_channels);
        return Render(m_scratch.data(), frames);
    }
    if (m_output == FwAudioOutput::Loopback) return true;
    ALCint connected = ALC_TRUE;
    if (alcIsExtensionPresent(Device(m_device), "ALC_EXT_disconnect"))
        alcGetIntegerv(Device(m_device), ALC_CONNECTED, 1, &connected);
    return connected == ALC_TRUE;
}

bool FwAudioEngine::Render(float* samples, int frames)
{
    if (m_output == FwAudioOutput::Device || frames < 0) return false;
    alcRenderSamplesSOFT(Device(m_device), samples, frames);
    return true;
}

}  // namespace fw
