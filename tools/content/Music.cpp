/*
 * Reads a written score and renders it as a stereo loop. ParseMusic splits the text into tracks
 * and passes their lines to ParseBars, which uses ParseNote and lays the notes end to end in
 * beats. RenderMusic turns beats into sample frames, synthesises a voice for each part of a note,
 * mixes it in and finishes the sum with effects. Tails that run past the end wrap to the
 * beginning, so the loop joins without a gap.
 */
#include "tools/content/Music.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace tools {

namespace {

// Each bar must add up to this; ParseBars refuses a shorter or longer one.
constexpr double kBeatsPerBar = 4;

// An empty part between two separators is kept, and ParseNote then refuses it.
std::vector<std::string> Split(const std::string& s, char sep)
{
    std::vector<std::string> out;
    std::string part;
    std::istringstream in(s);
    while (std::getline(in, part, sep)) out.push_back(part);
    return out;
}

// Reads NAME:BEATS, where "C4+E4:2" is a two-beat chord. Parts are appended, so the note must come
// in fresh.
bool ParseNote(const std::string& token, const std::string& instrument, MusicNote& note,
               std::string& why)
{
    size_t colon = token.find(':');
    if (colon == std::string::npos) {
        why = "note '" + token + "' needs :BEATS";
        return false;
    }
    // stod throws both on text that is no number and on a value out of range; either becomes an
    // ordinary error.
    try {
        note.beats = std::stod(token.substr(colon + 1));
    } catch (...) {
        why = "bad length in '" + token + "'";
        return false;
    }
    if (note.beats <= 0) {
        why = "bad length in '" + token + "'";
        return false;
    }
    std::string name = token.substr(0, colon);
    // A rest has a length but no parts, which is how ParseBars recognises it.
    if (name == "r") return true;
    for (const auto& part : Split(name, '+')) {
        bool drum = part == "k" || part == "s" || part == "h" || part == "o";
        if (instrument == "drums" ? !drum : PitchFrequency(part) <= 0) {
            why = "'" + part + "' is not a " + (instrument == "drums" ? "drum" : "pitch");
            return false;
        }
        note.parts.push_back(part);
    }
    return true;
}

// One line of bars, appended `repeat` times.
bool ParseBars(const std::string& line, MusicTrack& track, std::string& why)
{
    // The line is read and checked in full before the track changes, so a bad line adds no notes.
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string w; in >> w;) words.push_back(w);
    int repeat = 1;
    if (words.size() >= 2 && words[words.size() - 2] == "x") {
        // atoi gives 0 for a word that is no number, and the check below refuses that too.
        repeat = std::atoi(words.back().c_str());
        words.resize(words.size() - 2);
        if (repeat < 1) {
            why = "bad repeat count";
            return false;
        }
    }
    // Bar signs separate bars rather than enclose them. A sign at either end of the line makes an
    // empty bar, which fails the beat count.
    std::vector<std::vector<MusicNote>> bars(1);
    for (const auto& w : words) {
        if (w == "|") {
            bars.push_back({});
            continue;
        }
        MusicNote note;
        if (!ParseNote(w, track.instrument, note, why)) return false;
        bars.back().push_back(note);
    }
    for (const auto& bar : bars) {
        double sum = 0;
        for (const auto& n : bar) sum += n.beats;
        // The tolerance covers binary rounding only: three notes of 0.333 in place of one beat are
        // 0.001 short and refused.
        if (std::fabs(sum - kBeatsPerBar) > 1e-9) {
            why = "a bar of " + std::to_string(sum) + " beats";
            return false;
        }
    }
    for (int r = 0; r < repeat; ++r)
        for (const auto& bar : bars)
            for (auto note : bar) {
                // Rests advance the time too but are not stored. On an empty track, "C4:1 r:3 x 2"
                // puts C4 at beats 0 and 4 and leaves a length of 8.
                note.start = track.length;
                track.length += note.beats;
                if (!note.parts.empty()) track.notes.push_back(note);
            }
    return true;
}

// Equal-power panning: the squares of both gains sum to 1, so loudness holds across the field. The
// centre gives 0.707 on each side. Pan must lie within -1 to 1, or a root turns negative.
float Pan(float pan, int channel)
{
    return channel == 0 ? std::sqrt(0.5f * (1 - pan)) : std::sqrt(0.5f * (1 + pan));
}

// Mixes one note's mono voice into the stereo loop, wrapping past the end.
void MixVoice(Sound& out, const std::vector<float>& voice, size_t start, float gain, float pan)
{
    size_t frames = out.Frames();
    float left = gain * Pan(pan, 0), right = gain * Pan(pan, 1);
    for (size_t i = 0; i < voice.size(); ++i) {
        // A voice longer than the loop laps it and adds to itself. The loop needs at least one
        // frame for this division, which RenderMusic provides.
        size_t f = (start + i) % frames;
        out.samples[f * 2] += voice[i] * left;
        out.samples[f * 2 + 1] += voice[i] * right;
    }
}

// Seconds a voice sounds on after its note. Voice sizes the buffer with it and the envelopes fade
// by it, so both must use the same value.
float Release(const std::string& instrument)
{
    return instrument == "pad" ? 0.6f : instrument == "bell" ? 1.2f : 0.18f;
}

// A soft square-triangle lead with a late vibrato and a closing filter.
void Lead(std::vector<float>& v, double freq, float seconds)
{
    Biquad filter;
    double phase = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        float t = static_cast<float>(i) / kSampleRate;
        // Vibrato of 0.4 percent at 5.2 Hz. The clamp holds the sine at zero for the first 0.12
        // seconds, so short notes stay steady.
        double f = freq * (1 + 0.004 * std::sin(6.283 * 5.2 * std::max(0.0f, t - 0.12f)));
        // Phase counts cycles and is summed step by step, so the changing frequency causes no
        // jumps in the wave.
        phase += f / kSampleRate;
        float tone = 0.65f * Triangle(phase) + 0.35f * SoftSquare(phase, 5);
        // Held for 92 percent of the note, which keeps repeated notes apart.
        float env = Adsr(t, 0.012f, 0.18f, 0.55f, Release("lead"), seconds * 0.92f);
        // The cutoff falls from 5000 Hz towards 2600 Hz, giving a bright start.
        v[i] = filter.Process(tone, Biquad::LowPass, 2600 + 2400 * std::exp(-t * 8), 0.8f) * env;
    }
}

// Inharmonic partials that die away fast, like a glockenspiel.
void Bell(std::vector<float>& v, double freq)
{
    double phase = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        float t = static_cast<float>(i) / kSampleRate;
        phase += freq / kSampleRate;
        // The attack reaches full level in 2.5 ms, enough to avoid a click. The note's length
        // plays no part here; it only sets how much of the decay fits in the buffer.
        float env = std::exp(-t * 3.2f) * std::min(1.0f, t * 400);
        v[i] = (Sine(phase) + 0.35f * Sine(phase * 2.76) * std::exp(-t * 6) +
                0.2f * Sine(phase * 5.4) * std::exp(-t * 12)) *
               env * 0.6f;
    }
}

// Two detuned saws and a sub octave, slow to swell.
void Pad(std::vector<float>& v, double freq, float seconds)
{
    Biquad filter;
    double phase = 0, phase2 = 0.25, phase3 = 0.5;
    for (size_t i = 0; i < v.size(); ++i) {
        float t = static_cast<float>(i) / kSampleRate;
        // The saws sit 0.3 percent below and above the pitch, so at 440 Hz they beat about 2.6
        // times a second.
        phase += freq * 0.997 / kSampleRate;
        phase2 += freq * 1.003 / kSampleRate;
        phase3 += freq * 0.5 / kSampleRate;
        float tone = SoftSaw(phase, 7) + SoftSaw(phase2, 7) + 0.5f * Sine(phase3);
        float env = Adsr(t, 0.35f, 0.5f, 0.8f, Release("pad"), seconds);
        v[i] = filter.Process(tone, Biquad::LowPass, 1300, 0.7f) * env * 0.3f;
    }
}

// A round, slightly driven bass with a click of noise on the attack.
void Bass(std::vector<float>& v, double freq, float seconds, uint32_t seed)
{
    Noise noise(seed);
    double phase = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        float t = static_cast<float>(i) / kSampleRate;
        phase += freq / kSampleRate;
        float tone =
            Sine(phase) + 0.3f * Triangle(phase * 2) + 0.08f * noise.Next() * std::exp(-t * 60);
        float env = Adsr(t, 0.006f, 0.25f, 0.7f, Release("bass"), seconds * 0.85f);
        // The drive comes before the envelope, so the tone keeps its colour while the note fades.
        v[i] = std::tanh(tone * 1.3f) * env;
    }
}

std::vector<float> Voice(const std::string& instrument, double freq, float seconds, uint32_t seed)
{
    // Room for the note and its release: a one-second pad takes 1.6 seconds. The buffer starts as
    // zeros, so a name matching no instrument yields silence.
    std::vector<float> v(static_cast<size_t>((seconds + Release(instrument)) * kSampleRate));
    if (instrument == "lead") Lead(v, freq, seconds);
    if (instrument == "bell") Bell(v, freq);
    if (instrument == "pad") Pad(v, freq, seconds);
    if (instrument == "bass") Bass(v, freq, seconds, seed);
    return v;
}

std::vector<float> Drum(const std::string& name, uint32_t seed)
{
    Noise noise(seed);
    Biquad filter;
    OnePole hp;
    // Drums have fixed lengths; the beats of a drum note only place the next one. Names other than
    // k, s and o take the shortest.
    float length = name == "k" ? 0.35f : name == "s" ? 0.22f : name == "o" ? 0.3f : 0.06f;
    size_t n = static_cast<size_t>(length * kSampleRate);
    std::vector<float> v(n);
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / kSampleRate;
        // Falls in a straight line to almost zero at the last sample, so the cut end makes no
        // click.
        float fade = 1 - static_cast<float>(i) / n;
        if (name == "k") {
            // The pitch drops from 158 Hz towards 48 Hz.
            phase += (48 + 110 * std::exp(-t * 28)) / kSampleRate;
            v[i] = std::tanh(1.6f * Sine(phase) * std::exp(-t * 9)) * fade;
        } else if (name == "s") {
            phase += 190.0 / kSampleRate;
            float body = 0.5f * Sine(phase) * std::exp(-t * 30);
            float snare =
                filter.Process(noise.Next(), Biquad::BandPass, 3200, 0.7f) * std::exp(-t * 18);
            v[i] = (body + snare * 1.3f) * fade * 0.8f;
        } else {
            float decay = name == "o" ? 11.0f : 60.0f;
            v[i] = hp.HighPass(noise.Next(), 7000) * std::exp(-t * decay) * fade * 0.35f;
        }
    }
    return v;
}

}  // namespace

// Returns 0 for a malformed name, which ParseNote uses as its test for a pitch.
double PitchFrequency(const std::string& name)
{
    static const int kSemis[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return 0;
    int semi = kSemis[name[0] - 'A'];
    size_t i = 1;
    if (name[i] == '#') {
        ++semi;
        ++i;
    } else if (name[i] == 'b') {
        --semi;
        ++i;
    }
    // Exactly one octave digit, 0 to 8, must remain. The length test comes first, so "C#" is
    // refused before the digit is read.
    if (i + 1 != name.size() || name[i] < '0' || name[i] > '8') return 0;
    int octave = name[i] - '0';
    // A4 gives 12 * 5 + 9 = 69, hence 440 Hz. A flat may cross the octave: Cb4 gives 59, the same
    // as B3.
    int midi = 12 * (octave + 1) + semi;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

bool ParseMusic(const std::string& text, const std::string& fileName, MusicScore& score,
                std::string& error)
{
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    // Set while inside a track block. It points into score.tracks, which must not grow until "end"
    // clears it.
    MusicTrack* track = nullptr;
    auto fail = [&](const std::string& why) {
        error = fileName + ":" + std::to_string(lineNo) + ": " + why;
        return false;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        size_t hash = line.find('#');
        // A comment starts only at the beginning of the line or after a space, so the sharp in
        // "C#4:1" survives.
        if (hash != std::string::npos && (hash == 0 || line[hash - 1] == ' ')) line.erase(hash);
        std::istringstream words(line);
        std::string first;
        if (!(words >> first)) continue;
        if (track) {
            if (first == "end") {
                track = nullptr;
                continue;
            }
            std::string why;
            // Gets the whole line, since the first note has already been taken out of the word
            // stream.
            if (!ParseBars(line, *track, why)) return fail(why);
        } else if (first == "tempo") {
            if (!(words >> score.tempo) || score.tempo <= 0) return fail("bad tempo");
        } else if (first == "track") {
            MusicTrack t;
            std::string key;
            if (!(words >> t.instrument)) return fail("track needs an instrument");
            static const char* kInstruments[] = {"lead", "bell", "pad", "bass", "drums"};
            if (std::find(std::begin(kInstruments), std::end(kInstruments), t.instrument) ==
                std::end(kInstruments))
                return fail("unknown instrument '" + t.instrument + "'");
            while (words >> key) {
                if (key == "volume" && words >> t.volume) continue;
                if (key == "pan" && words >> t.pan) continue;
                return fail("bad track option '" + key + "'");
            }
            score.tracks.push_back(t);
            // Must be the stored copy, as later bars added to the local t would be lost.
            track = &score.tracks.back();
        } else {
            return fail("unexpected '" + first + "'");
        }
    }
    if (track) return fail("track without end");
    return true;
}

Sound RenderMusic(const MusicScore& score)
{
    double beats = 0;
    // The longest track sets the loop; shorter ones are silent for the rest. At tempo 120, 32
    // beats last 16 seconds.
    for (const auto& t : score.tracks) beats = std::max(beats, t.length);
    double secondsPerBeat = 60.0 / score.tempo;
    size_t frames = static_cast<size_t>(std::llround(beats * secondsPerBeat * kSampleRate));
    Sound out;
    out.channels = 2;
    out.samples.assign(std::max<size_t>(frames, 1) * 2, 0.0f);
    // Raised once per part, so hits get different noise while the same score still renders
    // identically.
    uint32_t seed = 1;
    for (const auto& track : score.tracks)
        for (const auto& note : track.notes) {
            // Worked out from the beat position each time, so rounding never adds up to drift
            // between tracks.
            size_t start =
                static_cast<size_t>(std::llround(note.start * secondsPerBeat * kSampleRate));
            for (const auto& part : note.parts) {
                std::vector<float> v =
                    track.instrument == "drums"
                        ? Drum(part, ++seed)
                        : Voice(track.instrument, PitchFrequency(part),
                                static_cast<float>(note.beats * secondsPerBeat), ++seed);
                MixVoice(out, v, start, track.volume, track.pan);
            }
        }
    Reverb(out, 0.22f, 1.6f, true);
    SoftClip(out, 1.6f);
    // Comes last because reverb and clipping both change the peak level.
    Normalize(out, 0.97f);
    return out;
}

}  // namespace tools
