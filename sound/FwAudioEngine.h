#pragma once
// The OpenAL device and context every buffer and voice is made on. Buffers and
// voices hold it weakly: once the engine is gone they fall silent instead of
// touching a context that no longer exists (or a newer one reusing their names).

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace fw {

enum class FwAudioOutput {
    Device,    // the default output device; falls back to Silent when there is none
    Silent,    // plays to nowhere, advanced one frame of time by each Update
    Loopback,  // advanced only by Render, which hands the mixed samples to the caller
};

struct FwAudioEngineDesc {
    FwAudioEngineDesc(FwAudioOutput output = FwAudioOutput::Device, int sampleRate = 48000,
                      int channels = 2)
        : output(output), sampleRate(sampleRate), channels(channels)
    {
    }
    FwAudioOutput output = FwAudioOutput::Device;
    int sampleRate = 48000;  // Silent and Loopback
    int channels = 2;        // Loopback: 1 or 2
    // Silent only: also write what is mixed to this WAV file (16-bit PCM at sampleRate, in
    // `channels` channels), exactly one game frame of time per Update.
    std::string capturePath;
};

class FwAudioEngine {
public:
    // Null only when not even a silent engine can be made.
    static std::shared_ptr<FwAudioEngine> Create(const FwAudioEngineDesc& desc);

    FwAudioEngine(const FwAudioEngine&) = delete;
    FwAudioEngine& operator=(const FwAudioEngine&) = delete;
    ~FwAudioEngine();

    // False when the output device has been lost.
    bool Update();
    // Loopback only: mixes `frames` sample frames (interleaved floats) into samples.
    bool Render(float* samples, int frames);
    bool MakeCurrent() const;

    FwAudioOutput Output() const { return m_output; }
    int SampleRate() const { return m_sampleRate; }
    int Channels() const { return m_channels; }
    // Finishes the capture file's header; also done when the engine goes.
    void CloseCapture();

private:
    FwAudioEngine() = default;
    bool OpenDevice();
    bool OpenLoopback(int sampleRate, int channels);
    bool CreateContext(const int* attributes);
    bool OpenCapture(const std::string& path);
    void WriteCapture(const float* samples, int frames);

    void* m_device = nullptr;
    void* m_context = nullptr;
    FwAudioOutput m_output = FwAudioOutput::Device;
    int m_sampleRate = 0;
    int m_channels = 0;
    std::vector<float> m_scratch;
    std::FILE* m_capture = nullptr;
    uint64_t m_updates = 0;  // Silent updates so far, for whole-run exact timing
    uint64_t m_capturedBytes = 0;
};

}  // namespace fw
