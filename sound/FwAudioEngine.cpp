/*
 * Opens an OpenAL device and context in one of three modes and moves the sound along from Update.
 * Device mode plays by itself, and Update only reports whether the device is still connected.
 * Loopback mode is driven by the caller through Render. Silent mode renders one frame's worth per
 * Update into a scratch buffer and, if a capture path was given, appends it to a WAV file. That
 * file's header sizes are right only after CloseCapture, which the destructor calls.
 */
#include "sound/FwAudioEngine.h"

#include <algorithm>

#include "sound/FwAlApi.h"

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
    // Loopback asked for by name has no fallback: if it cannot open, Create returns null.
    if (desc.output == FwAudioOutput::Loopback) {
        engine->m_output = FwAudioOutput::Loopback;
        opened = engine->OpenLoopback(desc.sampleRate, desc.channels);
    } else {
        if (desc.output == FwAudioOutput::Device) opened = engine->OpenDevice();
        if (!opened) {
            // No sound card (servers, CI): everything works, nothing is heard.
            engine->m_output = FwAudioOutput::Silent;
            const bool capture = !desc.capturePath.empty();
            // With no capture nobody uses the samples, so one channel is enough. OpenCapture must
            // come after this, as its header takes the rate and channel count set here.
            opened = engine->OpenLoopback(desc.sampleRate, capture ? desc.channels : 1);
            if (opened && capture && !engine->OpenCapture(desc.capturePath)) return nullptr;
        }
    }
    if (!opened) return nullptr;
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    return engine;
}

FwAudioEngine::~FwAudioEngine()
{
    CloseCapture();
    // The context goes before its device, and must stop being current before it is destroyed.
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
    // The device is closed and cleared so that Create can go on to OpenLoopback, which puts its
    // own device in m_device.
    alcCloseDevice(Device(m_device));
    m_device = nullptr;
    return false;
}

bool FwAudioEngine::OpenLoopback(int sampleRate, int channels)
{
    if (channels != 1 && channels != 2) return false;
    // Asked before any loopback call, because the platform may lack the extension; Create then
    // returns null.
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

// Leaves m_context null on failure; closing the device is left to the caller.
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
        int frames = m_sampleRate * kFrameMilliseconds / 1000;
        if (m_capture) {
            // The fraction of a sample each frame leaves is carried, so an hour of frames
            // is an hour of sound to the sample.
            const uint64_t perSecond = static_cast<uint64_t>(m_sampleRate) * kFrameMilliseconds;
            // Each count is the difference of two running totals. At 44100 Hz a frame is 705.6
            // samples, so the first five updates give 705, 706, 705, 706 and 706, together exactly
            // 3528.
            frames =
                static_cast<int>((m_updates + 1) * perSecond / 1000 - m_updates * perSecond / 1000);
        }
        ++m_updates;
        m_scratch.resize(static_cast<size_t>(frames) * m_channels);
        const bool ok = Render(m_scratch.data(), frames);
        if (ok && m_capture) WriteCapture(m_scratch.data(), frames);
        return ok;
    }
    if (m_output == FwAudioOutput::Loopback) return true;
    // Without the disconnect extension a device counts as connected.
    ALCint connected = ALC_TRUE;
    if (alcIsExtensionPresent(Device(m_device), "ALC_EXT_disconnect"))
        alcGetIntegerv(Device(m_device), ALC_CONNECTED, 1, &connected);
    return connected == ALC_TRUE;
}

namespace {

// Writes the lowest byte first whatever the machine's own order: 0x1234 in two bytes goes out as
// 34 12.
void PutLe(std::FILE* f, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i) std::fputc(static_cast<int>((v >> (8 * i)) & 0xff), f);
}

}  // namespace

// A 44-byte PCM header whose sizes CloseCapture fills in.
bool FwAudioEngine::OpenCapture(const std::string& path)
{
    m_capture = std::fopen(path.c_str(), "wb");
    if (!m_capture) return false;
    // Bytes for one sample on every channel: stereo gives 4, so 44100 Hz makes 176400 bytes per
    // second.
    const uint32_t block = static_cast<uint32_t>(m_channels) * 2;
    std::fwrite("RIFF", 1, 4, m_capture);
    // The RIFF size leaves out its own first 8 bytes, so a header with no data yet says 44 - 8 =
    // 36.
    PutLe(m_capture, 36, 4);
    std::fwrite("WAVEfmt ", 1, 8, m_capture);
    PutLe(m_capture, 16, 4);
    PutLe(m_capture, 1, 2);
    PutLe(m_capture, static_cast<uint32_t>(m_channels), 2);
    PutLe(m_capture, static_cast<uint32_t>(m_sampleRate), 4);
    PutLe(m_capture, static_cast<uint32_t>(m_sampleRate) * block, 4);
    PutLe(m_capture, block, 2);
    PutLe(m_capture, 16, 2);
    std::fwrite("data", 1, 4, m_capture);
    PutLe(m_capture, 0, 4);
    return true;
}

void FwAudioEngine::WriteCapture(const float* samples, int frames)
{
    const size_t count = static_cast<size_t>(frames) * m_channels;
    std::vector<uint8_t> bytes(count * 2);
    for (size_t i = 0; i < count; ++i) {
        // Louder than full scale clips here, as it would at the speaker.
        const float v = samples[i] < -1.0f ? -1.0f : (samples[i] > 1.0f ? 1.0f : samples[i]);
        // The fraction is cut off: 0.5 becomes 16383, and full scale is 32767 either way from
        // zero.
        const int16_t s = static_cast<int16_t>(v * 32767.0f);
        bytes[2 * i] = static_cast<uint8_t>(s & 0xff);
        bytes[2 * i + 1] = static_cast<uint8_t>((s >> 8) & 0xff);
    }
    // Counts the bytes the file accepted, so a short write does not inflate the header's sizes.
    m_capturedBytes += std::fwrite(bytes.data(), 1, bytes.size(), m_capture);
}

void FwAudioEngine::CloseCapture()
{
    if (!m_capture) return;
    // A WAV holds at most 4 GB of data; a longer capture keeps what its header can say.
    const uint32_t data = static_cast<uint32_t>(std::min<uint64_t>(m_capturedBytes, 0xFFFFFFDBu));
    std::fseek(m_capture, 4, SEEK_SET);
    PutLe(m_capture, data + 36, 4);
    std::fseek(m_capture, 40, SEEK_SET);
    PutLe(m_capture, data, 4);
    std::fclose(m_capture);
    m_capture = nullptr;
}

// Frames count samples per channel, so the buffer must hold frames * m_channels floats. A real
// device is refused because it pulls its own sound.
bool FwAudioEngine::Render(float* samples, int frames)
{
    if (m_output == FwAudioOutput::Device || frames < 0) return false;
    alcRenderSamplesSOFT(Device(m_device), samples, frames);
    return true;
}

}  // namespace fw
