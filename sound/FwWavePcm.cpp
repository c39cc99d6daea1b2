/*
 * Turns a WAV file held in memory into an FwWave without SDL. FindChunks locates the fmt and data
 * chunks, and FwDecodePcmWave then picks a conversion from the format tag and bit depth: 8- and
 * 16-bit PCM and 32-bit float are copied as they are, 24- and 32-bit integers become float, and
 * 4-bit IMA ADPCM goes through FwDecodeImaAdpcm. Files that are neither mono nor stereo are
 * refused. FwIsImaAdpcmWave runs the same chunk scan, so a caller can choose a decoder first.
 */
#include <algorithm>
#include <cstring>

#include "sound/FwImaAdpcm.h"
#include "sound/FwWave.h"

namespace fw {

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatImaAdpcm = 0x11;
constexpr uint16_t kFormatExtensible = 0xFFFE;

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
// The top byte is made unsigned first, since 0x80 or more shifted by 24 would not fit an int.
uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }

void PutFloat(std::vector<uint8_t>& out, size_t at, float value)
{
    std::memcpy(out.data() + at, &value, 4);
}

// The pointers lead into the caller's file bytes and own nothing, so those bytes must outlive
// this.
struct Chunks {
    const uint8_t* fmt = nullptr;
    size_t fmtLength = 0;
    const uint8_t* samples = nullptr;
    size_t sampleBytes = 0;
    long factFrames = -1;
};

// Sizes that run past the end of the file are cut to what is there.
bool FindChunks(const uint8_t* bytes, size_t size, Chunks& chunks)
{
    size_t at = 0;
    if (size >= 12 && std::memcmp(bytes, "RIFF", 4) == 0 && std::memcmp(bytes + 8, "WAVE", 4) == 0)
        at = 12;
    else if (size >= 4 && std::memcmp(bytes, "WAVE", 4) == 0)
        at = 4;
    else
        return false;
    // The scan stops at the data chunk, so a fmt or fact chunk behind it is not seen, and without
    // a fmt the file fails.
    while (at + 8 <= size && !chunks.samples) {
        const size_t room = size - at - 8;
        const size_t length = std::min<size_t>(Le32(bytes + at + 4), room);
        const uint8_t* body = bytes + at + 8;
        if (std::memcmp(bytes + at, "fmt ", 4) == 0 && length >= 16) {
            chunks.fmt = body;
            chunks.fmtLength = length;
        }
        if (std::memcmp(bytes + at, "fact", 4) == 0 && length >= 4)
            chunks.factFrames = static_cast<long>(std::min<uint32_t>(Le32(body), INT32_MAX));
        if (std::memcmp(bytes + at, "data", 4) == 0) {
            chunks.samples = body;
            chunks.sampleBytes = length;
        }
        // Chunk bodies are padded to an even length: a 5-byte body moves on by 8 + 5 + 1 = 14.
        at += 8 + length + (length & 1);
    }
    return chunks.fmt && chunks.samples;
}

bool DecodeImaAdpcm(const Chunks& chunks, FwWave& out)
{
    // samplesPerBlock sits in bytes 18 and 19, past the 16 that FindChunks guarantees.
    if (chunks.fmtLength < 20) return false;
    FwImaAdpcmFormat format;
    format.channels = out.channels;
    format.sampleRate = out.sampleRate;
    format.blockAlign = Le16(chunks.fmt + 12);
    format.samplesPerBlock = Le16(chunks.fmt + 18);
    format.factFrames = chunks.factFrames;
    std::vector<int16_t> samples;
    if (!FwDecodeImaAdpcm(format, chunks.samples, chunks.sampleBytes, samples)) return false;
    out.type = FwSampleType::Int16;
    out.data.resize(samples.size() * 2);
    if (!samples.empty()) std::memcpy(out.data.data(), samples.data(), out.data.size());
    return true;
}

}  // namespace

bool FwDecodePcmWave(const void* data, size_t size, FwWave& wave)
{
    Chunks chunks;
    if (!FindChunks(static_cast<const uint8_t*>(data), size, chunks)) return false;
    const uint8_t* fmt = chunks.fmt;
    const uint8_t* samples = chunks.samples;
    const size_t sampleBytes = chunks.sampleBytes;
    uint16_t format = Le16(fmt);
    const int channels = Le16(fmt + 2);
    const uint32_t rate = Le32(fmt + 4);
    const int bits = Le16(fmt + 14);
    // WAVE_FORMAT_EXTENSIBLE names its real format in the first two bytes of its GUID.
    if (format == kFormatExtensible) {
        if (chunks.fmtLength < 26) return false;
        format = Le16(fmt + 24);
    }
    if (channels != 1 && channels != 2) return false;
    if (rate == 0 || rate > static_cast<uint32_t>(INT32_MAX)) return false;
    // Built aside and moved into wave at the end, so a failed decode leaves the caller's wave as
    // it was.
    FwWave out;
    out.channels = channels;
    out.sampleRate = static_cast<int>(rate);
    // Whole samples only: 1001 bytes at 16 bits give 500. Depths below 8, such as ADPCM's 4,
    // divide by 1 instead of 0.
    const size_t count = sampleBytes / (bits / 8 > 0 ? bits / 8 : 1);
    if (format == kFormatImaAdpcm && bits == 4) {
        if (!DecodeImaAdpcm(chunks, out)) return false;
    } else if (format == kFormatPcm && bits == 8) {
        out.type = FwSampleType::UInt8;
        out.data.assign(samples, samples + count);
    } else if (format == kFormatPcm && bits == 16) {
        out.type = FwSampleType::Int16;
        out.data.assign(samples, samples + count * 2);
    } else if (format == kFormatPcm && (bits == 24 || bits == 32)) {
        // Wider integers become float, scaled as a 32-bit sample with the low bits empty.
        const int width = bits / 8;
        out.type = FwSampleType::Float32;
        out.data.resize(count * 4);
        for (size_t i = 0; i < count; ++i) {
            uint32_t v = 0;
            // Bytes land at the top of the word: for 24 bits the shifts are 8, 16 and 24, so 00 00
            // 40 becomes 0x40000000, which scales to 0.5.
            for (int b = 0; b < width; ++b)
                v |= uint32_t(samples[i * width + b]) << (8 * (b + 4 - width));
            int32_t sample;
            std::memcpy(&sample, &v, 4);
            PutFloat(out.data, i * 4, static_cast<float>(sample) / 2147483648.0f);
        }
    } else if (format == kFormatFloat && bits == 32) {
        out.type = FwSampleType::Float32;
        out.data.assign(samples, samples + count * 4);
    } else {
        return false;
    }
    // A trailing partial frame would be refused by the buffer.
    out.data.resize(out.Frames() * out.BytesPerFrame());
    wave = std::move(out);
    return true;
}

// Looks at the outer tag alone: ADPCM wrapped in the extensible format answers false.
bool FwIsImaAdpcmWave(const void* bytes, size_t size)
{
    Chunks chunks;
    return FindChunks(static_cast<const uint8_t*>(bytes), size, chunks) &&
           Le16(chunks.fmt) == kFormatImaAdpcm;
}

}  // namespace fw
