/*
 * Keeps the best time of each stage, the best whole game and the run behind each stage's best.
 * Open reads progress.ini into m_best and m_gameBest, and Clear and ClearGame write a better
 * result to disk before they change those members. Runs are stored as text, one file per stage,
 * which FwBestRunText writes and FwParseBestRun checks on the way back. An empty folder switches
 * all keeping off.
 */
#include "app/FwProgress.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "app/FwSettings.h"
#include "platform/FwUserFolders.h"
#include "platform/FwUserStorage.h"

namespace fw {

namespace {

const char* kHeader =
    "BREEZE RIG progress: stage_N = the best time of stage N in frames of 16 ms,\n"
    "whole_game = the best sum of the stage times of a game played from stage 1 in one go.\n"
    "The game writes this file at each clear; a line it cannot read is left out.";
// The leading # makes the parser skip this line.
const char* kRunHeader = "# BREEZE RIG: the best run of a stage, kept to watch and race again.\n";
// Longer than any stage is played: a bigger number is damage.
constexpr int kMostFrames = 1000000;
constexpr const char* kGameKey = "whole_game";
// A game is at most this many stages, each at most kMostFrames long.
constexpr int kMostStages = 1000;
// A thousand stages of a million frames make 1,000,000,000, which still fits the int that
// ReadCount narrows to.
constexpr long long kMostGameFrames = static_cast<long long>(kMostFrames) * kMostStages;

std::string Number(float v)
{
    char text[32];
    // Nine significant digits are enough to read back exactly the same float.
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
    return text;
}

// A whole number of plain digits from 1 to most; anything else, a sign, spaces or a number
// too big to keep is refused, never wrapped.
bool ReadCount(const std::string& text, long long most, int& out)
{
    long long n = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, n);
    // from_chars would accept a minus sign, so the first character has to be a digit. "12x" fails
    // because reading stops before the end, and "0" fails the lower bound.
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0])) || ec != std::errc() ||
        ptr != end || n < 1 || n > most)
        return false;
    out = static_cast<int>(n);
    return true;
}

// Succeeds with an empty list when no words are left, so a caller that needs a certain count has
// to check it.
bool ReadFloats(std::istringstream& in, std::vector<float>& out)
{
    out.clear();
    for (std::string word; in >> word;) {
        char* end = nullptr;
        const float v = std::strtof(word.c_str(), &end);
        // The whole word has to be used up, and "nan", "inf" or an overflowing "1e99" is refused
        // as not finite.
        if (end != word.c_str() + word.size() || !std::isfinite(v)) return false;
        out.push_back(v);
    }
    return true;
}

}  // namespace

std::string FwBestRunText(const FwBestRun& run)
{
    std::string text = kRunHeader;
    text += "frames " + std::to_string(run.frames) + "\n";
    text += "start";
    for (float v : run.start) text += " " + Number(v);
    text += "\n";
    for (const FwInputEvent& e : run.input) text += "input " + FormatInputLine(e) + "\n";
    for (const auto& pose : run.poses) {
        text += "pose";
        for (float v : pose) text += " " + Number(v);
        text += "\n";
    }
    return text;
}

bool FwParseBestRun(const std::string& text, FwBestRun& run, std::string& why)
{
    // Cleared first and filled as lines are read, so after a failure run may hold part of the text
    // and is not to be used.
    run = FwBestRun();
    std::istringstream lines(text);
    std::string input;
    int lineNo = 0;
    bool sawFrames = false, sawStart = false;
    const auto fail = [&](const std::string& what) {
        why = "line " + std::to_string(lineNo) + ": " + what;
        return false;
    };
    for (std::string line; std::getline(lines, line);) {
        ++lineNo;
        // Lets a file with CRLF line ends read the same.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "frames") {
            long long n = -1;
            std::string rest;
            // Reading one word more has to fail, so "frames 900 x" is refused.
            if (!(words >> n) || (words >> rest) || n <= 0 || n > kMostFrames)
                return fail("frames needs a count of frames");
            run.frames = static_cast<int>(n);
            sawFrames = true;
        } else if (kind == "start") {
            if (!ReadFloats(words, run.start)) return fail("start needs numbers");
            sawStart = true;
        } else if (kind == "input") {
            std::string rest;
            std::getline(words, rest);
            // Input lines are only gathered here and parsed together at the end, wherever they
            // stand among the poses.
            input += rest + "\n";
        } else if (kind == "pose") {
            std::vector<float> pose;
            if (!ReadFloats(words, pose) || pose.size() != kRunPoseSize)
                return fail("a pose needs " + std::to_string(kRunPoseSize) + " numbers");
            run.poses.push_back(std::move(pose));
        } else {
            return fail("unknown line '" + kind + "'");
        }
    }
    // Reported with the number of the last line, as the whole text has been read by now.
    if (!sawFrames || !sawStart) return fail("the frames or start line is missing");
    std::string error;
    if (!ParseInputScript(input, "input", run.input, error)) return fail(error);
    // The time counts from the rig's first controllable frame: never more frames than the
    // stage was played, of which each has its pose. A run cut short has fewer.
    if (run.poses.size() < static_cast<size_t>(run.frames) ||
        (!run.input.empty() && run.input.back().frame >= run.poses.size()))
        return fail("it has " + std::to_string(run.poses.size()) + " poses for " +
                    std::to_string(run.frames) + " frames");
    return true;
}

std::string FwProgressFolderOf(const FwRunOptions& options, const char* (*getenv)(const char*))
{
    // A named profile wins even for a run that keeps to the design; without one such a run gets
    // the empty folder and keeps nothing.
    if (!options.profileFolder.empty()) return options.profileFolder;
    if (FwKeepsToTheDesign(options)) return {};
    return FwProgressFolder(getenv);
}

void FwPlayerProgress::Open(const std::string& folder)
{
    m_folder = folder;
    // Everything is reset before the empty folder returns, so opening again never mixes two
    // profiles.
    m_file = FwKeyValueFile();
    m_best.clear();
    m_gameBest = -1;
    if (folder.empty()) return;
    const std::string path = folder + "/progress.ini";
    // Has to come before Load, which reads the same path.
    FwRestoreUserFile(path);
    std::vector<std::string> problems;
    m_file.Load(path, problems);
    for (const auto& [key, value] : m_file.Entries()) {
        int level = 0, frames = 0;
        if (key == kGameKey) {
            if (ReadCount(value, kMostGameFrames, frames))
                m_gameBest = frames;
            else
                problems.push_back(path + ":" + std::to_string(m_file.LineOf(key)) + ": " + key +
                                   " needs a time in frames; it is left out");
            continue;
        }
        // "stage_12" gives level 12. Keys of another form, or with a level outside 1 to 1000, are
        // passed over without a message; only a bad time is reported.
        if (key.compare(0, 6, "stage_") != 0 || !ReadCount(key.substr(6), kMostStages, level))
            continue;
        if (ReadCount(value, kMostFrames, frames))
            m_best[level] = frames;
        else
            problems.push_back(path + ":" + std::to_string(m_file.LineOf(key)) + ": " + key +
                               " needs a time in frames; that stage is left out");
    }
    for (const std::string& p : problems) std::fprintf(stderr, "breeze-rig: %s\n", p.c_str());
}

int FwPlayerProgress::Best(int level) const
{
    const auto it = m_best.find(level);
    return it == m_best.end() ? -1 : it->second;
}

int FwPlayerProgress::FurthestCleared() const
{
    // Levels are sorted, so the last key is the highest: with stages 1, 2 and 5 kept this gives 5,
    // while FirstNotCleared stops at the gap and gives 3.
    return m_best.empty() ? 0 : m_best.rbegin()->first;
}

int FwPlayerProgress::FirstNotCleared() const
{
    int level = 1;
    while (Cleared(level)) ++level;
    return level;
}

std::string FwPlayerProgress::RunPath(int level) const
{
    return m_folder + "/runs/stage" + std::to_string(level) + ".txt";
}

bool FwPlayerProgress::LoadRun(int level, FwBestRun& run) const
{
    if (m_folder.empty() || !Cleared(level)) return false;
    const std::string path = RunPath(level);
    FwRestoreUserFile(path);
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    std::string why;
    if (!FwParseBestRun(text.str(), run, why)) {
        std::fprintf(stderr, "breeze-rig: %s: %s; the run is not shown\n", path.c_str(),
                     why.c_str());
        return false;
    }
    // A run from another best than the one kept belongs to nothing.
    return run.frames == Best(level);
}

bool FwPlayerProgress::Clear(int level, const FwBestRun& run)
{
    // Lets a caller tell the two kinds of false apart: set means a write failed, clear means there
    // was nothing to keep.
    m_saveFailed = false;
    // A run that keeps nothing does not remember either: its next stages race no ghost.
    // Nothing is kept that would not be read back.
    if (m_folder.empty() || run.frames <= 0 || run.frames > kMostFrames) return false;
    const int best = Best(level);
    // An equal time is no improvement; the older run stays.
    if (best >= 0 && run.frames >= best) return false;
    // The run first: a crash between the two leaves the old best with a run that is not its
    // own, which loading then refuses, rather than a best whose run is lost.
    const std::string runPath = RunPath(level);
    if (!FwWriteFileAtomically(runPath, FwBestRunText(run))) {
        std::fprintf(stderr, "breeze-rig: %s: cannot write the run; the time is not kept\n",
                     runPath.c_str());
        m_saveFailed = true;
        return false;
    }
    FwPersistUserFile(runPath);
    // Only what is on disk is remembered, so the next start reads the same.
    const FwKeyValueFile before = m_file;
    m_file.Set("stage_" + std::to_string(level), std::to_string(run.frames));
    // On failure the copy undoes the Set, so a later save does not carry a time the player was
    // told was not kept.
    if (!Save()) {
        m_file = before;
        m_saveFailed = true;
        return false;
    }
    m_best[level] = run.frames;
    return true;
}

bool FwPlayerProgress::ClearGame(int frames)
{
    // A first whole game, with m_gameBest still at -1, is kept whatever its time within the limit.
    if (m_folder.empty() || frames <= 0 || frames > kMostGameFrames ||
        (m_gameBest >= 0 && frames >= m_gameBest))
        return false;
    const FwKeyValueFile before = m_file;
    m_file.Set(kGameKey, std::to_string(frames));
    if (!Save()) {
        m_file = before;
        return false;
    }
    // Changed only after the save, so memory never runs ahead of the file.
    m_gameBest = frames;
    return true;
}

bool FwPlayerProgress::Save()
{
    const std::string path = m_folder + "/progress.ini";
    // Persisting follows a successful write only. A failure is printed here, so callers just
    // restore their copy.
    if (m_file.Save(path, kHeader)) {
        FwPersistUserFile(path);
        return true;
    }
    std::fprintf(stderr, "breeze-rig: %s: cannot write the progress\n", path.c_str());
    return false;
}

FwPlayerProgress& GetPlayerProgress()
{
    // One object for the whole program; until Open gives it a folder it has nowhere to keep
    // anything.
    static FwPlayerProgress progress;
    return progress;
}

}  // namespace fw
