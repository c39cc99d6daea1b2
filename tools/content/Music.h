#pragma once
// The music source format of content/music/*.txt and its synthesis into a
// seamless stereo loop.

#include <string>
#include <vector>

#include "tools/content/Synth.h"

namespace tools {

struct MusicNote {
    double start = 0, beats = 0;     // in beats
    std::vector<std::string> parts;  // pitches ("C#4") or drum names ("k")
};

struct MusicTrack {
    std::string instrument;
    float volume = 0.5f, pan = 0;
    std::vector<MusicNote> notes;
    double length = 0;  // beats
};

struct MusicScore {
    double tempo = 120;
    std::vector<MusicTrack> tracks;
};

// Fails with "file:line: why" on a bad token or a bar that is not 4 beats.
bool ParseMusic(const std::string& text, const std::string& fileName, MusicScore& score,
                std::string& error);
// Frequency of "A4", "C#5", "Bb3"; 0 when it is not a pitch.
double PitchFrequency(const std::string& name);
// The loop lasts as long as the longest track.
Sound RenderMusic(const MusicScore& score);

}  // namespace tools
