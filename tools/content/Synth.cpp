/*
 * Builds sound in memory and packs it as WAV bytes. Oscillators, noise, envelope and filters yield
 * one value per call, while the loop, level, fade and reverb functions rework a whole Sound in
 * place, treating its samples as interleaved frames. The filters and the noise source carry state
 * from one call to the next, so each voice or channel needs its own object, fed in time order.
 * Oscillator shapes other than the triangle are read from wave tables built on first use and kept
 * for the rest of the run.
 */
#include "tools/content/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <functional>

namespace tools {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Low byte first, as WAV requires; bits above the lower 16 are dropped.
void Put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(v & 0xFF);
    out.push_back((v >> 8) & 0xFF);
}

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

void PutTag(std::vector<uint8_t>& out, const char* tag)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

}  // namespace

std::vector<uint8_t> WavBytes(const Sound& sound)
{
    uint32_t dataBytes = static_cast<uint32_t>(sound.samples.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // The RIFF size leaves out its own tag and size field, so it counts 36 of the 44 header bytes
    // plus the data.
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, static_cast<uint32_t>(sound.channels));
    Put32(out, kSampleRate);
    Put32(out, kSampleRate * sound.channels * 2);
    Put16(out, static_cast<uint32_t>(sound.channels * 2));
    Put16(out, 16);
    PutTag(out, "data");
    Put32(out, dataBytes);
    for (float s : sound.samples) {
        long v = std::lround(std::max(-1.0f, std::min(1.0f, s)) * 32767.0f);
        Put16(out, static_cast<uint32_t>(static_cast<int16_t>(v)) & 0xFFFF);
    }
    return out;
}

float Noise::Next()
{
    m_state = m_state * 1664525u + 1013904223u;
    // Drops the low 8 bits, which repeat soonest in a generator of this kind. The 24 bits left fit
    // a float exactly: 0 maps to -1 and 0xFFFFFF to 1.
    return static_cast<float>((m_state >> 8) & 0xFFFFFF) / 8388607.5f - 1.0f;
}

float OnePole::LowPass(float x, float cutoffHz)
{
    // The exponential keeps the step between 0 and 1 for any cutoff from 0 up; 1000 Hz gives about
    // 0.13.
    float a = 1.0f - std::exp(static_cast<float>(-kTwoPi) * cutoffHz / kSampleRate);
    m_y += a * (x - m_y);
    return m_y;
}

void Biquad::Design(Kind kind, float cutoffHz, float q)
{
    // Stays below half the sample rate, where the design formulas break down.
    cutoffHz = std::min(cutoffHz, kSampleRate * 0.45f);
    double w = kTwoPi * cutoffHz / kSampleRate, c = std::cos(w), s = std::sin(w);
    double alpha = s / (2 * q), a0 = 1 + alpha;
    double b0, b1, b2;
    if (kind == LowPass) {
        b0 = (1 - c) / 2;
        b1 = 1 - c;
        b2 = (1 - c) / 2;
    } else if (kind == HighPass) {
        b0 = (1 + c) / 2;
        b1 = -(1 + c);
        b2 = (1 + c) / 2;
    } else {
        b0 = alpha;
        b1 = 0;
        b2 = -alpha;
    }
    // Dividing by a0 here spares Process a division per sample.
    m_b0 = static_cast<float>(b0 / a0);
    m_b1 = static_cast<float>(b1 / a0);
    m_b2 = static_cast<float>(b2 / a0);
    m_a1 = static_cast<float>(-2 * c / a0);
    m_a2 = static_cast<float>((1 - alpha) / a0);
    m_kind = kind;
    m_cutoff = cutoffHz;
    m_q = q;
}

// The first call always designs, since m_q starts at -1. A redesign leaves the past inputs and
// outputs alone, so a sweep carries on without a restart.
float Biquad::Process(float x, Kind kind, float cutoffHz, float q)
{
    // Sweeping filters are redesigned only when the cutoff has moved audibly.
    if (kind != m_kind || q != m_q || std::fabs(cutoffHz - m_cutoff) > m_cutoff * 0.003f)
        Design(kind, cutoffHz, q);
    float y = m_b0 * x + m_b1 * m_x1 + m_b2 * m_x2 - m_a1 * m_y1 - m_a2 * m_y2;
    m_x2 = m_x1;
    m_x1 = x;
    m_y2 = m_y1;
    m_y1 = y;
    return y;
}

// Starts at its lowest point, unlike Sine: phase 0 gives -1, 0.25 gives 0 and 0.5 gives 1.
float Triangle(double phase)
{
    double p = phase - std::floor(phase);
    return static_cast<float>(p < 0.5 ? 4 * p - 1 : 3 - 4 * p);
}

// Sum of sin(k x) / k over the chosen harmonics, by the angle-addition recurrence.
static double Harmonics(double phase, int harmonics, int step)
{
    double x = kTwoPi * (phase - std::floor(phase));
    double s1 = std::sin(x), c1 = std::cos(x);
    double sk = s1, ck = c1, sum = 0;
    for (int k = 1; k <= harmonics; ++k) {
        // Step 1 takes every harmonic, step 2 the odd ones. `harmonics` is the highest number
        // reached, not a count: step 2 with 5 adds 1, 3 and 5. The recurrence must still run
        // through the skipped ones.
        if ((k - 1) % step == 0) sum += sk / k;
        double s = sk * c1 + ck * s1;
        ck = ck * c1 - sk * s1;
        sk = s;
    }
    return sum;
}

namespace {

// One cycle sampled finely; linear interpolation is far below 16-bit noise.
class WaveTable {
public:
    static constexpr int kSize = 4096;

    // The extra entry at the end lets At interpolate from entry 4095 without wrapping.
    explicit WaveTable(const std::function<double(double)>& shape) : m_values(kSize + 1)
    {
        for (int i = 0; i <= kSize; ++i) m_values[i] = static_cast<float>(shape(double(i) / kSize));
    }
    float At(double phase) const
    {
        double p = (phase - std::floor(phase)) * kSize;
        int i = static_cast<int>(p);
        float f = static_cast<float>(p - i);
        return m_values[i] + (m_values[i + 1] - m_values[i]) * f;
    }

private:
    std::vector<float> m_values;
};

const WaveTable& TableFor(int step, int harmonics)
{
    // The instruments use a handful of shapes; build each once.
    static std::deque<std::pair<int, WaveTable>> tables;
    // Distinct only while harmonics stays below 100: step 2 with 5 gives 205, as step 1 with 105
    // would.
    int key = step * 100 + harmonics;
    for (const auto& t : tables)
        if (t.first == key) return t.second;
    tables.emplace_back(key,
                        WaveTable([&](double phase) { return Harmonics(phase, harmonics, step); }));
    return tables.back().second;
}

}  // namespace

float SoftSaw(double phase, int harmonics) { return TableFor(1, harmonics).At(phase) * 0.6f; }

float SoftSquare(double phase, int harmonics) { return TableFor(2, harmonics).At(phase) * 0.9f; }

float Sine(double phase)
{
    static const WaveTable table([](double p) { return std::sin(kTwoPi * p); });
    return table.At(phase);
}

// Times are in one unit, with `length` the moment of release. An attack or decay of 0 skips its
// branch, so nothing is divided by zero.
float Adsr(float t, float attack, float decay, float sustain, float release, float length)
{
    if (t < 0) return 0;
    float level;
    if (t < attack)
        level = t / attack;
    else if (t < attack + decay)
        level = 1 - (1 - sustain) * (t - attack) / decay;
    else
        level = sustain;
    if (t > length) {
        // The release starts from the level actually reached, even in mid-attack: attack 0.1 and
        // length 0.05 give 0.5. Passing length + 1 keeps this inner call out of the release
        // branch.
        float held = Adsr(length, attack, decay, sustain, release, length + 1);
        float r = (t - length) / release;
        return r >= 1 ? 0 : held * (1 - r) * (1 - r);
    }
    return level;
}

void CrossfadeLoop(Sound& s, size_t length, size_t fade)
{
    int ch = s.channels;
    // Too short a sound is left as it is, untrimmed.
    if (s.Frames() < length + fade) return;
    for (size_t i = 0; i < fade; ++i) {
        // Equal-power fade between the head and the tail that follows the loop end.
        float t = static_cast<float>(i) / fade;
        float gainHead = std::sin(t * 1.5707963f), gainTail = std::cos(t * 1.5707963f);
        for (int c = 0; c < ch; ++c) {
            float& head = s.samples[i * ch + c];
            // At i = 0 the head is purely the frame at `length`, which followed the last kept
            // frame, so the wrap is continuous.
            head = head * gainHead + s.samples[(length + i) * ch + c] * gainTail;
        }
    }
    s.samples.resize(length * ch);
}

void Normalize(Sound& s, float peak)
{
    float m = 0;
    for (float v : s.samples) m = std::max(m, std::fabs(v));
    // Silence has no peak to scale by.
    if (m <= 0) return;
    for (float& v : s.samples) v *= peak / m;
}

void SoftClip(Sound& s, float drive)
{
    float m = 0;
    for (float v : s.samples) m = std::max(m, std::fabs(v));
    if (m <= 0) return;
    // Dividing by the peak makes the effect of drive independent of loudness. With drive 2, a
    // sample at half the peak ends near 0.79 of it.
    for (float& v : s.samples) v = std::tanh(v / m * drive);
    Normalize(s, m);
}

void FadeEnds(Sound& s, float inSeconds, float outSeconds)
{
    size_t frames = s.Frames();
    size_t in = static_cast<size_t>(inSeconds * kSampleRate),
           out = static_cast<size_t>(outSeconds * kSampleRate);
    for (size_t i = 0; i < frames; ++i) {
        float g = 1;
        if (i < in) g *= static_cast<float>(i) / in;
        // The last frame gets 1/out rather than zero. In a short sound both fades may overlap, and
        // their gains multiply.
        if (i + out > frames) g *= static_cast<float>(frames - i) / out;
        for (int c = 0; c < s.channels; ++c) s.samples[i * s.channels + c] *= g;
    }
}

namespace {

// Feedback delay: what goes in comes out m_buffer.size() frames later, then recirculates. The
// damping filter passes low frequencies at full gain, so high ones die away sooner.
class Comb {
public:
    Comb(size_t size, float feedback) : m_buffer(size, 0.0f), m_feedback(feedback) {}
    float Process(float x)
    {
        float y = m_buffer[m_pos];
        m_store = y * 0.7f + m_store * 0.3f;  // damping
        m_buffer[m_pos] = x + m_store * m_feedback;
        m_pos = (m_pos + 1) % m_buffer.size();
        return y;
    }

private:
    std::vector<float> m_buffer;
    float m_feedback;
    float m_store = 0;
    size_t m_pos = 0;
};

// Smears echoes in time. A single 1 comes out as -1 at once, then as 1, 0.5, 0.25 and so on, one
// buffer length apart.
class AllPass {
public:
    explicit AllPass(size_t size) : m_buffer(size, 0.0f) {}
    float Process(float x)
    {
        float b = m_buffer[m_pos];
        float y = -x + b;
        m_buffer[m_pos] = x + b * 0.5f;
        m_pos = (m_pos + 1) % m_buffer.size();
        return y;
    }

private:
    std::vector<float> m_buffer;
    size_t m_pos = 0;
};

}  // namespace

void Reverb(Sound& s, float wet, float roomSeconds, bool loop)
{
    const size_t combSizes[] = {1557, 1617, 1491, 1422};
    const size_t allPassSizes[] = {556, 441};
    // Picks the gain per trip through a comb of about 35 ms so that the echo falls to a thousandth
    // after roomSeconds: 1 second gives about 0.79. The cap takes over from about 2.9 seconds, so
    // longer rooms sound no longer.
    float feedback = std::min(0.92f, std::pow(0.001f, 0.035f / std::max(0.1f, roomSeconds)));
    size_t frames = s.Frames();
    for (int c = 0; c < s.channels; ++c) {
        std::vector<Comb> combs;
        // Slightly longer delays in the second channel make its echoes differ from the first's.
        for (size_t size : combSizes) combs.emplace_back(size + c * 23, feedback);
        std::vector<AllPass> passes;
        for (size_t size : allPassSizes) passes.emplace_back(size + c * 11);
        std::vector<float> out(frames);
        int passesOver = loop ? 2 : 1;
        // The delay lines live outside this loop, so the second pass starts with the tail of the
        // first, whose output is overwritten. The samples must stay dry until both passes are
        // done.
        for (int pass = 0; pass < passesOver; ++pass)
            for (size_t i = 0; i < frames; ++i) {
                float x = s.samples[i * s.channels + c];
                float y = 0;
                for (auto& comb : combs) y += comb.Process(x);
                y *= 0.25f;
                for (auto& ap : passes) y = ap.Process(y);
                out[i] = y;
            }
        // The length does not change, so a one-shot needs silence at its end for the tail to ring
        // out.
        for (size_t i = 0; i < frames; ++i) {
            float& v = s.samples[i * s.channels + c];
            v = v * (1 - wet * 0.5f) + out[i] * wet;
        }
    }
}

}  // namespace tools
