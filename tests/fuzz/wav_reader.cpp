// Any bytes as a sound file: the reader must end, stay in bounds and hand back either
// nothing or whole frames of one or two channels at a real rate.

#include <cstddef>
#include <cstdint>

#include "sound/FwWave.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fw::FwWave wave;
    if (!fw::FwDecodeWave(data, size, wave)) return 0;
    if (wave.channels != 1 && wave.channels != 2) __builtin_trap();
    if (wave.sampleRate <= 0 || wave.BytesPerFrame() <= 0) __builtin_trap();
    if (wave.data.size() % static_cast<size_t>(wave.BytesPerFrame()) != 0) __builtin_trap();
    return 0;
}
