#pragma once
// One OpenAL buffer of decoded samples, shared by every voice that plays it.

#include <memory>

#include "sound/FwWave.h"

namespace fw {

class FwAudioEngine;

class FwAudioBuffer {
public:
    // Null when the engine refuses the data.
    static std::shared_ptr<FwAudioBuffer> Create(const std::shared_ptr<FwAudioEngine>& engine,
                                                 const FwWave& wave);

    FwAudioBuffer(const FwAudioBuffer&) = delete;
    FwAudioBuffer& operator=(const FwAudioBuffer&) = delete;
    ~FwAudioBuffer();

    unsigned Name() const { return m_name; }
    // Null once the engine it was made on is gone.
    std::shared_ptr<FwAudioEngine> Engine() const { return m_engine.lock(); }

private:
    FwAudioBuffer() = default;

    std::weak_ptr<FwAudioEngine> m_engine;
    unsigned m_name = 0;
};

}  // namespace fw
