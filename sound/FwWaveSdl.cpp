// WAV decoding through SDL: every format SDL knows, ADPCM and A/mu-law among them.
#include <SDL.h>

#include <cstring>
#include <vector>

#include "sound/FwWave.h"

namespace fw {

namespace {

bool SampleTypeOf(SDL_AudioFormat format, FwSampleType& type)
{
    switch (format) {
        case AUDIO_U8:
            type = FwSampleType::UInt8;
            return true;
        case AUDIO_S16LSB:
            type = FwSampleType::Int16;
            return true;
        case AUDIO_F32LSB:
            type = FwSampleType::Float32;
            return true;
        default:
            return false;
    }
}

// 24- and 32-bit integer files arrive as 32-bit samples; the buffers take float.
std::vector<uint8_t> Int32ToFloat(const uint8_t* bytes, size_t size)
{
    std::vector<uint8_t> out(size / 4 * 4);
    for (size_t i = 0; i + 4 <= size; i += 4) {
        int32_t sample;
        std::memcpy(&sample, bytes + i, 4);
        const float value = static_cast<float>(sample) / 2147483648.0f;
        std::memcpy(out.data() + i, &value, 4);
    }
    return out;
}

bool FillWave(const SDL_AudioSpec& spec, const uint8_t* bytes, uint32_t size, FwWave& wave)
{
    if (spec.channels != 1 && spec.channels != 2) return false;
    if (spec.freq <= 0) return false;
    FwWave out;
    out.channels = spec.channels;
    out.sampleRate = spec.freq;
    if (spec.format == AUDIO_S32LSB) {
        out.type = FwSampleType::Float32;
        out.data = Int32ToFloat(bytes, size);
    } else {
        if (!SampleTypeOf(spec.format, out.type)) return false;
        out.data.assign(bytes, bytes + size);
    }
    // A trailing partial frame would be refused by the buffer.
    out.data.resize(out.Frames() * out.BytesPerFrame());
    wave = std::move(out);
    return true;
}

uint32_t ReadLe32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }

void WriteLe32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// SDL allocates what a chunk says it holds before reading it, so a damaged size asks for
// gigabytes. A copy with every size cut to the bytes that really follow is decoded instead.
bool ClampChunkSizes(const uint8_t* bytes, size_t size, std::vector<uint8_t>& copy)
{
    // SDL also takes a file that starts at its WAVE tag, without the RIFF header.
    size_t first = 0;
    bool changed = false;
    std::vector<uint8_t> out(bytes, bytes + size);
    if (size >= 12 && std::memcmp(bytes, "RIFF", 4) == 0) {
        first = 12;
        changed = ReadLe32(bytes + 4) > size - 8;
        if (changed) WriteLe32(&out[4], static_cast<uint32_t>(size - 8));
    } else if (size >= 4 && std::memcmp(bytes, "WAVE", 4) == 0) {
        first = 4;
    } else {
        return false;
    }
    for (size_t at = first; at + 8 <= size;) {
        const uint32_t declared = ReadLe32(&out[at + 4]);
        const size_t room = size - at - 8;
        if (declared > room) {
            WriteLe32(&out[at + 4], static_cast<uint32_t>(room));
            changed = true;
            break;
        }
        at += 8 + declared + (declared & 1);
    }
    if (changed) copy = std::move(out);
    return changed;
}

}  // namespace

bool FwDecodeWave(const void* bytes, size_t size, FwWave& wave)
{
    if (size > static_cast<size_t>(INT32_MAX)) return false;
    if (FwIsImaAdpcmWave(bytes, size)) return FwDecodePcmWave(bytes, size, wave);
    std::vector<uint8_t> clamped;
    if (ClampChunkSizes(static_cast<const uint8_t*>(bytes), size, clamped)) bytes = clamped.data();
    SDL_RWops* stream = SDL_RWFromConstMem(bytes, static_cast<int>(size));
    if (!stream) return false;
    SDL_AudioSpec spec;
    Uint8* samples = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV_RW(stream, 1, &spec, &samples, &length)) return false;
    const bool ok = FillWave(spec, samples, length, wave);
    SDL_FreeWAV(samples);
    return ok;
}

}  // namespace fw
