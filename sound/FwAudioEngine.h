#pragma once
// The OpenAL device and context every buffer and voice is made on. Buffers and
// voices hold it weakly: once the engine is gone they fall silent instead of
// touching a context that no longer exists (or a newer one reusing their names).

#include <memory>
#include <vector>

namespace fw {

enum class FwAudioOutput {
    Device,    // the default output device; falls back to Silent when there is none
    Silent,    // plays to nowhere, advanced one frame of time by each Update
    Loopback,  // advanced only by Render, which hands the mixed samples to the caller
};

struct FwAudioEngineDesc {
    FwAudioOutput output = FwAudioOutput::Device;
    int sampleRate = 48000;  // Silent and Loopback
    int channels = 2;        // Loopback: 1 or 2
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

private:
    FwAudioEngine() = default;
    bool OpenDevice();
    bool OpenLoopback(int sampleRate, int channels);
    bool CreateContext(const int* attributes);

    void* m_device = nullptr;
    void* m_context = nullptr;
    FwAudioOutput m_output = FwAudioOutput::Device;
    int m_sampleRate = 0;
    int m_channels = 0;
    std::vector<float> m_scratch;
};

}  // namespace fw
