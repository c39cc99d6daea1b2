/*
 * Synthesizes the game's sound effects sample by sample and packs them as IMA ADPCM WAV bytes.
 * Each recipe allocates a buffer, fills it with noise, sine tones or both under changing
 * envelopes, and ends with Normalize to set the level. Recipes meant to loop render more than the
 * loop's length and cross-fade the surplus; the others fade their ends. Filters carry state from
 * one sample to the next, so samples have to be computed in order and each band needs its own
 * Biquad.
 */
#include "tools/content/ContentSounds.h"

#include <algorithm>
#include <cmath>

#include "sound/FwImaAdpcm.h"

namespace tools {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Rounds down to whole frames.
size_t Frames(double seconds) { return static_cast<size_t>(seconds * kSampleRate); }

Sound Mono(double seconds)
{
    Sound s;
    s.samples.assign(Frames(seconds), 0.0f);
    return s;
}

float Time(size_t i) { return static_cast<float>(i) / kSampleRate; }

// Rounded as the 16-bit PCM files were.
std::vector<int16_t> Int16Samples(const Sound& sound)
{
    // Clamping comes first, since a louder sample would not fit 16 bits. The scale is 32767 both
    // ways, so -1 becomes -32767.
    std::vector<int16_t> out;
    out.reserve(sound.samples.size());
    for (float s : sound.samples)
        out.push_back(static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f)));
    return out;
}

}  // namespace

Sound FanHum()
{
    // 2 s loop: tones on whole cycles of the loop, noise cross-faded.
    const double loop = 2.0, fade = 0.25;
    Sound s = Mono(loop + fade);
    Noise noise(101);
    Biquad body, air;
    for (size_t i = 0; i < s.samples.size(); ++i) {
        // Tones must complete whole cycles in 2 s or the loop point would click: 12 Hz gives 24,
        // 55 gives 110, 110 gives 220 and 220.5 gives 441.
        double t = Time(i);
        float blade = 0.5f + 0.5f * std::sin(kTwoPi * 12.0 * t);  // blade pass
        float tone = 0.30f * std::sin(kTwoPi * 55.0 * t) + 0.18f * std::sin(kTwoPi * 110.0 * t) +
                     0.06f * std::sin(kTwoPi * 220.5 * t);
        float rumble = body.Process(noise.Next(), Biquad::LowPass, 380, 0.9f);
        float hiss = air.Process(noise.Next(), Biquad::BandPass, 1400, 0.6f);
        s.samples[i] =
            tone * (0.8f + 0.2f * blade) + rumble * 0.9f + hiss * 0.18f * (0.6f + 0.4f * blade);
    }
    // The surplus 0.25 s exists for this step. Clipping and level come afterwards, so they act on
    // the finished loop.
    CrossfadeLoop(s, Frames(loop), Frames(fade));
    SoftClip(s, 1.3f);
    Normalize(s, 0.6f);
    return s;
}

Sound WindRiding()
{
    const double loop = 4.0, fade = 0.5;
    Sound s = Mono(loop + fade);
    Noise noise(202);
    Biquad band, low;
    for (size_t i = 0; i < s.samples.size(); ++i) {
        double t = Time(i);
        // Gusts: cutoff and level swing on whole cycles of the loop.
        float gust = 0.5f + 0.5f * static_cast<float>(std::sin(kTwoPi * 0.5 * t) * 0.7 +
                                                      std::sin(kTwoPi * 1.25 * t + 1.0) * 0.3);
        // One noise value feeds both filters, so whistle and body are two bands of the same wind.
        // Gust runs from 0 to 1 and moves the whistle between 500 and 1400 Hz. Its swings of 0.5
        // and 1.25 Hz make 2 and 5 cycles in 4 s.
        float n = noise.Next();
        float whistle = band.Process(n, Biquad::BandPass, 500 + 900 * gust, 2.5f);
        float body = low.Process(n, Biquad::LowPass, 300 + 200 * gust, 0.7f);
        s.samples[i] = (whistle * 0.8f + body * 0.7f) * (0.55f + 0.45f * gust);
    }
    CrossfadeLoop(s, Frames(loop), Frames(fade));
    Normalize(s, 0.85f);
    return s;
}

Sound KiteFlap()
{
    Sound s = Mono(0.45);
    Noise noise(303);
    Biquad band;
    for (size_t i = 0; i < s.samples.size(); ++i) {
        float t = Time(i);
        // Two quick flaps of cloth and a soft thump as the sail fills.
        float flap = std::exp(-t * 30) + 0.7f * std::exp(-std::fabs(t - 0.09f) * 40);
        // The band falls from 2700 towards 900 Hz as the cloth settles. The flap envelope peaks at
        // the start and again, weaker, at 0.09 s.
        float cloth =
            band.Process(noise.Next(), Biquad::BandPass, 900 + 1800 * std::exp(-t * 10), 1.2f);
        float thump = static_cast<float>(std::sin(kTwoPi * (70 + 60 * std::exp(-t * 20)) * t)) *
                      std::exp(-t * 14);
        s.samples[i] = cloth * flap * 1.4f + thump * 0.6f;
    }
    FadeEnds(s, 0.002f, 0.05f);
    Normalize(s, 0.9f);
    return s;
}

Sound Jump()
{
    Sound s = Mono(0.32);
    double phase = 0;
    for (size_t i = 0; i < s.samples.size(); ++i) {
        float t = Time(i);
        double f = 260 + 520 * (1 - std::exp(-t * 9)) + 25 * std::sin(kTwoPi * 18 * t);
        // Phase is summed in cycles instead of computed as f * t, so the tone stays continuous
        // while the pitch climbs from 260 towards 780 Hz with a wobble of 25.
        phase += f / kSampleRate;
        float tone =
            static_cast<float>(std::sin(kTwoPi * phase) + 0.25 * std::sin(2 * kTwoPi * phase));
        // The last factor reaches 1 after 1/300 s, a ramp just long enough to avoid a click.
        s.samples[i] = tone * std::exp(-t * 9) * std::min(1.0f, t * 300);
    }
    FadeEnds(s, 0.002f, 0.04f);
    Normalize(s, 0.9f);
    return s;
}

Sound RollerRumble()
{
    // Loud in the file: the game plays it at 0.015.
    const double loop = 1.0, fade = 0.2;
    Sound s = Mono(loop + fade);
    Noise noise(404);
    Biquad low, grit;
    for (size_t i = 0; i < s.samples.size(); ++i) {
        double t = Time(i);
        // Fraction of the current knock, from 0 up to 1, so the envelope jumps to 1 and dies away
        // 14 times a second. Like the 42 Hz hum, that is a whole number per 1 s loop.
        double tread = t * 14.0 - std::floor(t * 14.0);  // 14 tread knocks per second
        float knock = static_cast<float>(std::exp(-tread * 18.0));
        float n = noise.Next();
        float rumble = low.Process(n, Biquad::LowPass, 160, 1.0f) * 3.0f;
        float gravel = grit.Process(n, Biquad::BandPass, 2200, 1.0f);
        float hum = static_cast<float>(std::sin(kTwoPi * 42.0 * t));
        s.samples[i] =
            rumble + gravel * 0.35f * (0.5f + knock) + hum * 0.25f + knock * 0.5f * rumble;
    }
    CrossfadeLoop(s, Frames(loop), Frames(fade));
    SoftClip(s, 2.5f);
    Normalize(s, 0.98f);
    return s;
}

Sound Boost()
{
    Sound s = Mono(0.6);
    Noise noise(505);
    Biquad band;
    double phase = 0;
    for (size_t i = 0; i < s.samples.size(); ++i) {
        float t = Time(i);
        // The tone climbs from 200 to 740 Hz over the 0.6 s while the noise band climbs from 600
        // to 2400 Hz.
        phase += (200 + 900 * t) / kSampleRate;
        float env = std::min(1.0f, t * 20) * std::exp(-t * 3);
        s.samples[i] = (band.Process(noise.Next(), Biquad::BandPass, 600 + 3000 * t, 1.5f) +
                        0.3f * static_cast<float>(std::sin(kTwoPi * phase))) *
                       env;
    }
    FadeEnds(s, 0.002f, 0.08f);
    Normalize(s, 0.9f);
    return s;
}

Sound Shutter()
{
    Sound s = Mono(0.35);
    Noise noise(606);
    Biquad band;
    // The second clack is multiplied by the comparison t > 0.05, which counts as 0 or 1. It
    // therefore starts abruptly, where the flap in KiteFlap swells into its peak.
    for (size_t i = 0; i < s.samples.size(); ++i) {
        float t = Time(i);
        // A wooden clack followed by a short rattle, like a sign landing.
        float clack =
            std::exp(-t * 80) + 0.6f * std::exp(-std::fabs(t - 0.05f) * 120) * (t > 0.05f);
        float wood = band.Process(noise.Next(), Biquad::BandPass, 1800, 3.0f);
        float knock = static_cast<float>(std::sin(kTwoPi * 160 * t)) * std::exp(-t * 25);
        s.samples[i] = wood * clack * 2.2f + knock * 0.7f;
    }
    FadeEnds(s, 0.001f, 0.05f);
    Normalize(s, 0.9f);
    return s;
}

Sound GoalWind()
{
    const double length = 2.4;
    Sound s = Mono(length);
    Noise noise(707);
    Biquad band;
    // A rising gust with a bright arpeggio of C major on top.
    const double notes[] = {523.25, 659.25, 783.99, 1046.5, 1318.5};
    for (size_t i = 0; i < s.samples.size(); ++i) {
        float t = Time(i);
        // The noise band opens from 400 to 2000 Hz in the first 0.8 s, while the half sine makes
        // the gust swell and die over the whole length.
        float rise = std::min(1.0f, t / 0.8f);
        float gust = band.Process(noise.Next(), Biquad::BandPass, 400 + 1600 * rise, 1.4f) *
                     std::sin(3.14159f * std::min(1.0f, t / static_cast<float>(length)));
        float chime = 0;
        for (int k = 0; k < 5; ++k) {
            // Notes enter 0.11 s apart, from 0.25 to 0.69 s. Each runs on its own clock u, so it
            // starts at phase 0 with a full, undecayed envelope.
            float start = 0.25f + k * 0.11f;
            if (t < start) continue;
            float u = t - start;
            chime += static_cast<float>(std::sin(kTwoPi * notes[k] * u) +
                                        0.3 * std::sin(kTwoPi * notes[k] * 3 * u)) *
                     std::exp(-u * 2.5f) * std::min(1.0f, u * 300);
        }
        s.samples[i] = gust * 0.9f + chime * 0.35f;
    }
    Reverb(s, 0.25f, 1.2f, false);
    // Follows the reverb so that the added tail is faded as well.
    FadeEnds(s, 0.005f, 0.3f);
    Normalize(s, 0.9f);
    return s;
}

Sound SwitchClick()
{
    Sound s = Mono(0.16);
    Noise noise(808);
    Biquad band;
    for (size_t i = 0; i < s.samples.size(); ++i) {
        float t = Time(i);
        float tick = band.Process(noise.Next(), Biquad::BandPass, 4200, 2.0f) * std::exp(-t * 150);
        // The pop glides from 900 to 400 Hz within 0.05 s and outlasts the tick, which decays
        // almost four times as fast.
        float pop =
            static_cast<float>(std::sin(kTwoPi * (900 - 500 * std::min(1.0f, t * 20)) * t)) *
            std::exp(-t * 40);
        s.samples[i] = tick * 1.5f + pop * 0.6f;
    }
    FadeEnds(s, 0.0005f, 0.03f);
    // The game plays it at up to 1.5: leave headroom.
    Normalize(s, 0.6f);
    // At the game's gain of 1.5, a level of 0.6 comes to 0.9, still below full scale.
    return s;
}

Sound Fall()
{
    Sound s = Mono(1.3);
    double phase = 0;
    for (size_t i = 0; i < s.samples.size(); ++i) {
        float t = Time(i);
        // Falls from about 1450 to 312 Hz over the 1.3 s, with a 7 Hz wobble. The level sinks
        // evenly to half.
        double f = 1300 * std::exp(-t * 1.6) + 150 + 12 * std::sin(kTwoPi * 7 * t);
        phase += f / kSampleRate;
        s.samples[i] = static_cast<float>(std::sin(kTwoPi * phase)) * std::min(1.0f, t * 60) *
                       (1 - 0.5f * t / 1.3f);
    }
    FadeEnds(s, 0.002f, 0.15f);
    Normalize(s, 0.85f);
    return s;
}

Sound FanBoot()
{
    Sound s = Mono(1.1);
    Noise noise(909);
    Biquad low;
    double phase = 0;
    for (size_t i = 0; i < s.samples.size(); ++i) {
        float t = Time(i);
        // The motor spins up from 90 Hz towards 350, reaching about 333 at the end. Its overtones
        // are multiples of the same phase, so they stay in tune, and the air noise grows with t.
        double f = 90 + 260 * (1 - std::exp(-t * 2.5));
        phase += f / kSampleRate;
        float whine =
            static_cast<float>(std::sin(kTwoPi * phase) + 0.4 * std::sin(2 * kTwoPi * phase) +
                               0.15 * std::sin(3 * kTwoPi * phase));
        float air = low.Process(noise.Next(), Biquad::LowPass, 600 + 1200 * t, 0.8f);
        s.samples[i] = (whine * 0.5f + air * 0.8f * t) * std::min(1.0f, t * 10);
    }
    FadeEnds(s, 0.002f, 0.25f);
    Normalize(s, 0.9f);
    return s;
}

}  // namespace tools

namespace tools {

// In a mono block of 1024 bytes the 4-byte header holds one sample and the other 1020 bytes two
// each: 1 + 2040 = 2041.
std::vector<uint8_t> SoundFileBytes(const Sound& sound, bool loop)
{
    // 2041 frames a block, the usual size at this rate.
    const int blockAlign = 1024 * sound.channels;
    const std::vector<int16_t> samples = Int16Samples(sound);
    // For a loop, the padding is its own first 8 frames, which is what follows the end when it
    // repeats. The minimum keeps the copy within sounds shorter than that.
    const size_t head = std::min<size_t>(samples.size(), 8 * sound.channels);
    const std::vector<int16_t> padding =
        loop ? std::vector<int16_t>(samples.begin(), samples.begin() + head)
             : std::vector<int16_t>();
    return fw::FwEncodeImaAdpcmWav(samples, sound.channels, kSampleRate, blockAlign, padding);
}

}  // namespace tools
