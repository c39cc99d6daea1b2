#pragma once
// One OpenAL voice playing a shared buffer. Placed relative to the listener: the
// 3D position is worked out by the caller at each Apply3D, as the game expects,
// so the mix only follows a moving listener when asked to.

#include <memory>

#include "math/FwMath.h"

namespace fw {

class FwAudioBuffer;
class FwAudioEngine;

enum class FwSoundState { Stopped, Playing, Paused };

class FwAudioSource {
public:
    // Null when the buffer's engine is gone or has no voice left.
    static std::unique_ptr<FwAudioSource> Create(std::shared_ptr<FwAudioBuffer> buffer,
                                                 bool spatial);

    FwAudioSource(const FwAudioSource&) = delete;
    FwAudioSource& operator=(const FwAudioSource&) = delete;
    ~FwAudioSource();

    // From the beginning; false once the engine is gone.
    bool Play(bool loop);
    void Stop();
    void Pause();
    // A paused voice goes on from where it stopped.
    void Resume();
    // Linear; above 1 amplifies.
    void SetGain(float gain);
    // local: the emitter in listener space (right, up, front). Full gain up to
    // reference, reference / distance beyond.
    void Place(float3 local, float reference);
    FwSoundState State() const;

private:
    FwAudioSource() = default;
    // Makes the voice's context current; false once its engine is gone.
    bool Current() const;

    std::shared_ptr<FwAudioBuffer> m_buffer;
    std::weak_ptr<FwAudioEngine> m_engine;
    unsigned m_name = 0;
};

}  // namespace fw
