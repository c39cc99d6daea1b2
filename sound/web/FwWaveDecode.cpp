// The browser build has no SDL: WAVs are decoded by our own reader, which takes the plain
// PCM and float files the game ships.
#include "sound/FwWave.h"

namespace fw {

bool FwDecodeWave(const void* bytes, size_t size, FwWave& wave)
{
    return FwDecodePcmWave(bytes, size, wave);
}

}  // namespace fw
