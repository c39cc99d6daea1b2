#pragma once
// Sound synthesis for the content: a few oscillators, envelopes and filters,
// a deterministic noise source, seamless loops and 16-bit WAV output.

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

constexpr int kSampleRate = 44100;

// Mono or interleaved stereo samples in -1..1.
struct Sound {
    int channels = 1;
    std::vector<float> samples;

    size_t Frames() const { return samples.size() / channels; }
};

std::vector<uint8_t> WavBytes(const Sound& sound);

// The linear congruential noise used everywhere, so every build is the same.
class Noise {
public:
    explicit Noise(uint32_t seed) : m_state(seed) {}
    float Next();  // uniform in -1..1

private:
    uint32_t m_state;
};

// One-pole low-pass; cutoff may change per sample.
class OnePole {
public:
    float LowPass(float x, float cutoffHz);
    float HighPass(float x, float cutoffHz) { return x - LowPass(x, cutoffHz); }

private:
    float m_y = 0;
};

// RBJ biquad, band-pass or low-pass, coefficients set per call when they change.
class Biquad {
public:
    enum Kind { LowPass, BandPass, HighPass };
    float Process(float x, Kind kind, float cutoffHz, float q);

private:
    void Design(Kind kind, float cutoffHz, float q);
    float m_b0 = 1, m_b1 = 0, m_b2 = 0, m_a1 = 0, m_a2 = 0;
    float m_x1 = 0, m_x2 = 0, m_y1 = 0, m_y2 = 0;
    float m_cutoff = -1, m_q = -1;
    Kind m_kind = LowPass;
};

// Phase accumulator oscillator shapes, phase in cycles.
float Sine(double phase);
float Triangle(double phase);
// Naive shapes softened by a few harmonics are enough for pads and bass.
float SoftSaw(double phase, int harmonics);
float SoftSquare(double phase, int harmonics);

// Attack, decay to sustain level, hold until release time, release.
float Adsr(float t, float attack, float decay, float sustain, float release, float length);

// Makes a loop of `length` frames out of length + fade frames: the tail is
// cross-faded into the head so the end runs on into the start without a click.
void CrossfadeLoop(Sound& s, size_t length, size_t fade);
// Scales so the largest sample is `peak`.
void Normalize(Sound& s, float peak);
// tanh saturation with the given drive, then back to the original peak.
void SoftClip(Sound& s, float drive);
// Short fades at both ends so one-shots start and stop without clicks.
void FadeEnds(Sound& s, float inSeconds, float outSeconds);

// Schroeder reverb; `loop` runs it over the sound twice and keeps the second
// pass, so a loop's tail reaches back into its start.
void Reverb(Sound& s, float wet, float roomSeconds, bool loop);

}  // namespace tools
