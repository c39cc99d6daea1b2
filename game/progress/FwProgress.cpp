/*
 * Turns progress and runs into text and back, and keeps the best of them on disk. The helpers at
 * the top judge keys, counts and input lines; the run text functions build on them, and the
 * progress class builds on both. m_file holds the entries of progress.ini, and the best-time maps
 * are only a reading of it, rebuilt by ReadBests after every change to it. Open must come first,
 * since it sets the folder and the source of identities. Both clears follow one path: take the
 * folder lock, merge what is on disk, compare, write, and roll back if the write fails.
 */
#include "game/progress/FwProgress.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "platform/FwHash.h"
#include "platform/FwUserFolders.h"
#include "platform/FwUserStorage.h"

namespace fw {

namespace {

const char* kHeader =
    "BREEZE RIG progress: stage_N.ID = the best time in frames of 16 ms of stage N as it\n"
    "was then (ID names that version), whole_game.ID = the best sum of the stage times of a\n"
    "game played from stage 1 in one go. The game writes this file at each clear; a line\n"
    "it cannot read is left out.";
// The leading # makes FwParseBestRun pass over this line when the file is read back.
const char* kRunHeader = "# BREEZE RIG: the best run of a stage, kept to watch and race again.\n";
constexpr const char* kGameKey = "whole_game";
// ReadTimeKey compares and cuts at a fixed 6 characters, the length of this prefix, so the two
// must change together.
constexpr const char* kStageKey = "stage_";
// A game is at most this many stages, each at most kMostRunFrames long.
constexpr int kMostStages = 1000;
// 225000 * 1000 = 225,000,000 still fits an int, so ReadCount can narrow any whole game time it
// accepts without loss.
constexpr long long kMostGameFrames = static_cast<long long>(kMostRunFrames) * kMostStages;
// The frames before a stage's time starts (its opening) are few; more is damage.
constexpr size_t kMostPosesOverTime = 10000;

// Nine significant digits are enough for a float to read back as the same bits: 0.1f is written
// 0.100000001. Fewer would let start values and poses drift between what was played and what is
// kept.
std::string Number(float v)
{
    char text[32];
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
    // from_chars itself takes a minus sign, so the first character is checked to be a digit; ptr
    // != end refuses a tail as in "12a". On refusal out keeps its old value.
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0])) || ec != std::errc() ||
        ptr != end || n < 1 || n > most)
        return false;
    out = static_cast<int>(n);
    return true;
}

// A whole number, signed or not, that fits; nothing else.
bool ReadWhole(const std::string& text, long long& out)
{
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return !text.empty() && ec == std::errc() && ptr == end;
}

// An identity becomes part of a key and of a run's file name. Digits and small letters alone keep
// dots and slashes out of both, and at most 64 characters keep the name short.
bool IsIdentity(const std::string& id)
{
    if (id.empty() || id.size() > 64) return false;
    for (const char c : id)
        if (!std::isdigit(static_cast<unsigned char>(c)) && !(c >= 'a' && c <= 'z')) return false;
    return true;
}

// Reads what is left of a line whose first word the caller has already taken. No numbers at all
// gives an empty list and true, so a caller that needs a certain count checks it itself. A word
// that overflows to infinity or reads as NaN fails the line.
bool ReadFloats(std::istringstream& in, std::vector<float>& out)
{
    out.clear();
    for (std::string word; in >> word;) {
        char* end = nullptr;
        const float v = std::strtof(word.c_str(), &end);
        if (end != word.c_str() + word.size() || !std::isfinite(v)) return false;
        out.push_back(v);
    }
    return true;
}

// "stage_N.ID" or "whole_game.ID", and the same without an identity as kept before them.
// False for a key of neither kind; level 0 is the whole game's.
bool ReadTimeKey(const std::string& key, int& level, std::string& id, bool& damaged)
{
    damaged = false;
    std::string name = key;
    id.clear();
    const size_t dot = key.find('.');
    if (dot != std::string::npos) {
        // "stage_3.ab12" splits into stage_3 and ab12. The first dot decides, so a second one
        // lands in the identity, where IsIdentity refuses it.
        name = key.substr(0, dot);
        id = key.substr(dot + 1);
    }
    if (name == kGameKey) {
        level = 0;
    } else if (name.compare(0, 6, kStageKey) != 0) {
        // False means the key is not a time at all and callers pass it by in silence; true with
        // damaged set means it was meant as one, which Open reports.
        return false;
    } else if (name.size() > 7 && name[6] == '0') {
        // stage_01 would be a second key for stage 1: which one counts would be a guess.
        damaged = true;
        return true;
    } else if (!ReadCount(name.substr(6), kMostStages, level)) {
        damaged = true;
        return true;
    }
    // A key without a dot is an old one and is whole with an empty id. "stage_3." has a dot and
    // nothing after it, so it is damaged.
    damaged = dot != std::string::npos && !IsIdentity(id);
    return true;
}

// A version 1 run's keys, played as the designed game's keys play.
bool ReadOldInput(const std::string& text, std::vector<FwActionEvent>& out, size_t& bad,
                  std::string& why)
{
    std::vector<FwInputEvent> events;
    if (!ParseInputScript(text, "input", events, why)) {
        // "input:K: why" names the K-th input line.
        const size_t colon = why.find(':', 6);
        // The message counts lines from 1 and bad counts from 0: "input:3: text" gives atoi 3 and
        // bad 2. The second colon is then at 7, and the reason starts two characters after it.
        bad = static_cast<size_t>(std::max(std::atoi(why.c_str() + 6) - 1, 0));
        if (colon != std::string::npos) why = why.substr(colon + 2);
        return false;
    }
    const FwBindings keys = FwBindings::Defaults();
    for (const FwInputEvent& e : events)
        out.push_back({e.frame, ActionsHeld(keys, e.state.keys, e.state.pad) & kPlayedActions,
                       e.state.mouseDx, e.state.mouseDy});
    return true;
}

// Adds to event rather than clearing it, so the caller must pass a fresh one. Reads the frame
// first and then words in any order, until one does not fit.
bool ReadActionLine(const std::string& line, FwActionEvent& event, std::string& why)
{
    std::istringstream words(line);
    std::string word;
    long long frame = -1;
    // This wide bound (450000) only keeps the number sane; FwParseBestRun later holds the last
    // input frame below the number of poses.
    if (!(words >> word) || !ReadWhole(word, frame) || frame < 0 || frame > kMostRunFrames * 2) {
        why = "an input line needs its frame";
        return false;
    }
    event.frame = static_cast<uint64_t>(frame);
    bool none = false;
    while (words >> word) {
        FwAction a;
        long long dx = 0, dy = 0;
        std::string x, y;
        if (word == "none") {
            none = true;
        } else if (word == "mouse") {
            if (!(words >> x >> y) || !ReadWhole(x, dx) || !ReadWhole(y, dy) || dx < -100000 ||
                dx > 100000 || dy < -100000 || dy > 100000) {
                why = "'mouse' needs two whole numbers";
                return false;
            }
            event.mouseDx = static_cast<int>(dx);
            event.mouseDy = static_cast<int>(dy);
        } else if (ActionFromName(word, a) && (ActionBit(a) & kPlayedActions)) {
            // A name the game knows is still refused unless it is a played action, so a run cannot
            // hold keys that do not belong to playing a stage.
            event.actions |= ActionBit(a);
        } else {
            why = "an input line holds only forward, back, left, right, jump and look";
            return false;
        }
    }
    // "none" rules out actions but not the mouse: "12 none mouse 3 -1" is a frame with no action
    // held and the camera turning.
    if (none && event.actions != 0) {
        why = "'none' together with actions";
        return false;
    }
    return true;
}

// On failure bad is the index, from 0, of the failing line within the gathered input text, not its
// line in the file; FwParseBestRun translates it.
bool ReadRunInput(const std::string& text, int rules, std::vector<FwActionEvent>& out, size_t& bad,
                  std::string& why)
{
    if (rules < 2) return ReadOldInput(text, out, bad, why);
    std::istringstream lines(text);
    bad = 0;
    for (std::string line; std::getline(lines, line); ++bad) {
        FwActionEvent event;
        if (!ReadActionLine(line, event, why)) return false;
        // Frames must strictly rise. An equal frame would give two states for one moment, and the
        // pose check in FwParseBestRun looks at the last event alone, trusting it to be the
        // latest.
        if (!out.empty() && event.frame <= out.back().frame) {
            why = "frame " + std::to_string(event.frame) + " is not after frame " +
                  std::to_string(out.back().frame);
            return false;
        }
        out.push_back(event);
    }
    return true;
}

// The reverse of ReadTimeKey: level 3 gives stage_3.ID and level 0 gives whole_game.ID. It is used
// for writing only, so new entries carry an identity even where old ones have none.
std::string TimeKey(int level, const std::string& id)
{
    return (level == 0 ? std::string(kGameKey) : kStageKey + std::to_string(level)) + "." + id;
}

}  // namespace

// The looks must be in rising frame order, or the early break would miss one. With looks at frames
// 0 and 120, frame 119 gets the first and frame 120 the second; a frame before the first look gets
// the defaults.
FwRunLook FwLookAt(const std::vector<FwRunLook>& looks, uint64_t frame)
{
    FwRunLook look;
    for (const FwRunLook& l : looks) {
        if (l.frame > frame) break;
        look = l;
    }
    return look;
}

std::string FwRunInputText(const FwActionEvent& event)
{
    std::string line = std::to_string(event.frame);
    // A frame that releases everything must still be written, since it is what ends the actions
    // before it; "none" says so in words.
    if ((event.actions & kPlayedActions) == 0) line += " none";
    // Relies on bit i of the actions and entry i of ActionTable being the same action, with the
    // played ones filling the lowest bits.
    for (int i = 0; i < kPlayedActionCount; ++i)
        if (event.actions & (1u << i)) line += std::string(" ") + ActionTable()[i].name;
    if (event.mouseDx != 0 || event.mouseDy != 0)
        line += " mouse " + std::to_string(event.mouseDx) + " " + std::to_string(event.mouseDy);
    return line;
}

std::string FwBestRunText(const FwBestRun& run)
{
    std::string text = kRunHeader;
    // An empty identity would make a line the parser refuses; Clear fills it in before it writes a
    // run.
    text += "stage " + run.stage + "\n";
    // Input is written as actions, which the first rules' keys were read into.
    text += "rules " + std::to_string(std::max(run.rules, 2)) + "\n";
    text += "frames " + std::to_string(run.frames) + "\n";
    for (const FwRunLook& l : run.looks)
        text += "look " + std::to_string(l.frame) + " " + Number(l.sensitivity) +
                (l.invert ? " inverted\n" : " plain\n");
    text += "start";
    for (float v : run.start) text += " " + Number(v);
    text += "\n";
    for (const FwActionEvent& e : run.input) text += "input " + FwRunInputText(e) + "\n";
    for (const auto& pose : run.poses) {
        text += "pose";
        for (float v : pose) text += " " + Number(v);
        text += "\n";
    }
    return text;
}

// The run is reset at once and filled as lines are read, so after false it may be half filled and
// must not be used. Lines may come in any order, except that looks must rise and poses and input
// keep their sequence.
bool FwParseBestRun(const std::string& text, FwBestRun& run, std::string& why)
{
    run = FwBestRun();
    if (text.size() > kMostRunBytes) {
        why = "larger than " + std::to_string(kMostRunBytes) + " bytes";
        return false;
    }
    std::istringstream lines(text);
    std::string input;
    std::vector<int> inputLines;  // the file's line of each input line
    int lineNo = 0;
    bool sawFrames = false, sawStart = false;
    // Reads lineNo by reference at the time it is called, so setting lineNo beforehand changes the
    // line the message names.
    const auto fail = [&](const std::string& what) {
        why = "line " + std::to_string(lineNo) + ": " + what;
        return false;
    };
    for (std::string line; std::getline(lines, line);) {
        ++lineNo;
        // getline leaves the carriage return of a file with Windows line ends, which would
        // otherwise make an empty line an unknown one.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string kind, rest;
        words >> kind;
        if (kind == "frames") {
            long long n = -1;
            // The second read must fail: a word after the number means the line is not whole. The
            // stage, rules and look lines are held to the same.
            if (!(words >> n) || (words >> rest) || n <= 0 || n > kMostRunFrames)
                return fail("frames needs a count of frames");
            run.frames = static_cast<int>(n);
            sawFrames = true;
        } else if (kind == "stage") {
            if (!(words >> run.stage) || (words >> rest) || !IsIdentity(run.stage))
                return fail("stage needs the stage's identity");
        } else if (kind == "rules") {
            if (!(words >> rest) || !ReadCount(rest, 1000000, run.rules) || (words >> rest))
                return fail("rules needs a version");
        } else if (kind == "look") {
            FwRunLook look;
            std::string sensitivity, invert;
            float s = 0;
            // The rising order asked for here is what FwLookAt depends on. The last frame allowed
            // is 225000 + 10000 = 235000, the same limit as for poses.
            if (!(words >> look.frame >> sensitivity >> invert) || (words >> rest) ||
                !FwParsePlainNumber(sensitivity, s) || s < 0.25f || s > 4.0f ||
                (invert != "plain" && invert != "inverted") ||
                (!run.looks.empty() && look.frame <= run.looks.back().frame) ||
                look.frame > kMostRunFrames + kMostPosesOverTime)
                return fail("a look needs a later frame, a sensitivity and plain or inverted");
            look.sensitivity = s;
            look.invert = invert == "inverted";
            run.looks.push_back(look);
        } else if (kind == "start") {
            if (!ReadFloats(words, run.start)) return fail("start needs numbers");
            sawStart = true;
        } else if (kind == "input") {
            std::getline(words, rest);
            // Input is only gathered here, because the rules line decides how it is read and may
            // come later in the file.
            input += rest + "\n";
            inputLines.push_back(lineNo);
        } else if (kind == "pose") {
            std::vector<float> pose;
            if (!ReadFloats(words, pose) || pose.size() != kRunPoseSize)
                return fail("a pose needs " + std::to_string(kRunPoseSize) + " numbers");
            if (run.poses.size() >= kMostRunFrames + kMostPosesOverTime)
                return fail("more poses than a stage is played");
            run.poses.push_back(std::move(pose));
        } else {
            // The word is cut to 40 characters and unprintable ones become '?', so a binary file
            // cannot upset the terminal the message is printed on.
            std::string shown;
            for (const char c : kind.substr(0, 40)) shown += (c >= ' ' && c <= '~') ? c : '?';
            return fail("unknown line '" + shown + "'");
        }
    }
    if (!sawFrames || !sawStart) return fail("the frames or start line is missing");
    std::string error;
    size_t bad = 0;
    // Without a rules line run.rules is still 0, so the input is read as the old keys.
    if (!ReadRunInput(input, run.rules, run.input, bad, error)) {
        if (bad < inputLines.size()) lineNo = inputLines[bad];
        return fail(error);
    }
    // The time counts from the rig's first controllable frame: never more frames than the
    // stage was played, of which each has its pose. A run cut short has fewer.
    if (run.poses.size() < static_cast<size_t>(run.frames) ||
        (!run.input.empty() && run.input.back().frame >= run.poses.size()))
        return fail("it has " + std::to_string(run.poses.size()) + " poses for " +
                    std::to_string(run.frames) + " frames");
    return true;
}

// The order decides: a named profile folder wins even for a run that keeps to the design, which
// otherwise gets an empty result and so keeps nothing.
std::string FwProgressFolderOf(const FwRunOptions& options, const char* (*getenv)(const char*))
{
    if (!options.profileFolder.empty()) return options.profileFolder;
    if (FwKeepsToTheDesign(options)) return {};
    const std::string folder = FwProgressFolder(getenv);
    if (folder.empty() || options.dataFolder.empty()) return folder;
    // A level designer's own stages (--data) keep progress of their own, by their folder, so
    // their clears never count as the player's.
    std::error_code ec;
    std::filesystem::path canonical = std::filesystem::weakly_canonical(options.dataFolder, ec);
    // A path ending in a slash has no file name, so "stages/" becomes "stages". Both spellings
    // then hash alike and share one progress folder.
    if (!canonical.has_filename()) canonical = canonical.parent_path();
    return folder + "/data-" +
           FwHashText(FwHashBytes(ec ? options.dataFolder : canonical.string()));
}

// Can be called again for another folder. The identities are dropped too, because they came from
// the previous identityOf.
void FwPlayerProgress::Open(const std::string& folder, FwIdentityOf identityOf)
{
    m_folder = folder;
    m_identityOf = std::move(identityOf);
    m_identities.clear();
    m_file = FwKeyValueFile();
    m_best.clear();
    m_gameBest.clear();
    if (folder.empty()) return;
    const std::string path = folder + "/progress.ini";
    FwRestoreUserFile(path);
    std::vector<std::string> problems;
    m_file.Load(path, problems);
    // This pass only gathers complaints and stores no time. ReadBests then skips the same entries
    // silently, so each later merge can run it again without repeating the warnings.
    for (const auto& [key, value] : m_file.Entries()) {
        int level = 0, frames = 0;
        std::string id;
        bool damaged = false;
        if (!ReadTimeKey(key, level, id, damaged)) continue;
        const std::string where = path + ":" + std::to_string(m_file.LineOf(key)) + ": " + key;
        if (damaged)
            problems.push_back(where + " names no stage; it is left out");
        else if (!ReadCount(value, level == 0 ? kMostGameFrames : kMostRunFrames, frames))
            problems.push_back(where + " needs a time in frames; " +
                               (level == 0 ? "it is" : "that stage is") + " left out");
    }
    ReadBests();
    FwReportProblems(std::move(problems), path);
}

// Must follow every change to m_file, or Best and Cleared would answer from old entries. Damaged
// entries are left out of the maps but stay in m_file.
void FwPlayerProgress::ReadBests()
{
    m_best.clear();
    m_gameBest.clear();
    for (const auto& [key, value] : m_file.Entries()) {
        int level = 0, frames = 0;
        std::string id;
        bool damaged = false;
        if (!ReadTimeKey(key, level, id, damaged) || damaged ||
            !ReadCount(value, level == 0 ? kMostGameFrames : kMostRunFrames, frames))
            continue;
        if (level == 0)
            m_gameBest[id] = frames;
        else
            m_best[level][id] = frames;
    }
}

// Asks m_identityOf once per level and remembers the answer, an empty one included. Text that
// IsIdentity refuses counts as empty, so callers have one case to check for a stage that can keep
// nothing.
std::string FwPlayerProgress::Identity(int level) const
{
    const auto it = m_identities.find(level);
    if (it != m_identities.end()) return it->second;
    std::string id = m_identityOf ? m_identityOf(level) : std::string();
    if (!IsIdentity(id)) id.clear();
    return m_identities[level] = id;
}

// An inner map is made only when a time is stored in it, so having the level at all means at least
// one best, of whatever identity.
bool FwPlayerProgress::Cleared(int level) const { return m_best.count(level) > 0; }

// The identity is worked out only for levels that have some best. An empty identity must give -1
// here, since looking up "" would find a best kept without one.
int FwPlayerProgress::Best(int level) const
{
    const auto it = m_best.find(level);
    const std::string id = it == m_best.end() ? std::string() : Identity(level);
    if (id.empty()) return -1;
    const auto best = it->second.find(id);
    return best == it->second.end() ? -1 : best->second;
}

int FwPlayerProgress::EarlierBest(int level) const
{
    const auto it = m_best.find(level);
    if (it == m_best.end() || Best(level) >= 0) return -1;
    int best = -1;
    // Takes the lowest over all versions: with 900 under "" and 850 under "ab12" it gives 850. A
    // time of the present version has already led to -1 above.
    for (const auto& [id, frames] : it->second)
        if (best < 0 || frames < best) best = frames;
    return best;
}

int FwPlayerProgress::FurthestCleared() const
{
    // The map is ordered by level, so its last key is the furthest, even with gaps before it.
    return m_best.empty() ? 0 : m_best.rbegin()->first;
}

int FwPlayerProgress::FirstNotCleared() const
{
    // Stops at the first gap: with 1, 2 and 5 cleared the answer is 3. It may name a stage past
    // the last one once all are cleared.
    int level = 1;
    while (Cleared(level)) ++level;
    return level;
}

// The time is part of the name, as in stage3-ab12-1500.txt, so a better run gets a file of its own
// and never overwrites the one the present best still names.
std::string FwPlayerProgress::RunPathOf(int level, const std::string& id, int frames) const
{
    return m_folder + "/runs/stage" + std::to_string(level) + "-" + id + "-" +
           std::to_string(frames) + ".txt";
}

std::string FwPlayerProgress::RunPath(int level) const
{
    const int best = Best(level);
    return best < 0 ? std::string() : RunPathOf(level, Identity(level), best);
}

bool FwPlayerProgress::LoadRun(int level, FwBestRun& run) const
{
    const std::string path = RunPath(level);
    if (m_folder.empty() || path.empty()) return false;
    FwRestoreUserFile(path);
    std::string text, why;
    const FwReadResult read = FwReadPlainFile(path, kMostRunBytes, text, why);
    // No file is an ordinary case and stays silent; a file that is there but cannot be read or
    // parsed gets a line on stderr.
    if (read == FwReadResult::Missing) return false;
    if (read == FwReadResult::Refused || !FwParseBestRun(text, run, why)) {
        std::fprintf(stderr, "breeze-rig: %s: %s; the run is not shown\n", path.c_str(),
                     why.c_str());
        return false;
    }
    // A run of another best, stage or rules belongs to nothing here.
    return run.frames == Best(level) && run.stage == Identity(level) &&
           run.rules >= kOldestPlayableRules && run.rules <= kRulesVersion;
}

// Both callers hold the folder lock, without which another game could write between this read and
// their save. It starts from the file on disk and lays over it only what is missing there or
// slower: 1500 known here against 1480 on disk leaves 1480.
void FwPlayerProgress::Merge()
{
    const std::string path = m_folder + "/progress.ini";
    FwRestoreUserFile(path);
    FwKeyValueFile now;
    std::vector<std::string> ignored;
    // The problems are dropped, since Open has already reported what it found and a merge happens
    // at every kept clear.
    now.Load(path, ignored);
    // What this game knows and the file no longer holds, or holds worse, stays.
    for (const auto& [key, value] : m_file.Entries()) {
        const std::string* there = now.Get(key);
        int level = 0, mine = 0, theirs = 0;
        std::string id;
        bool damaged = false;
        const bool time = ReadTimeKey(key, level, id, damaged) && !damaged;
        const long long most = level == 0 ? kMostGameFrames : kMostRunFrames;
        if (!there || (time && ReadCount(value, most, mine) &&
                       (!ReadCount(*there, most, theirs) || mine < theirs)))
            now.Set(key, value);
    }
    m_file = now;
    ReadBests();
}

// Returns true only once both the run and its time are written. Every failure leaves the previous
// best and its run in place.
bool FwPlayerProgress::Clear(int level, const FwBestRun& run)
{
    // Reset before the early returns, so SaveFailed never speaks of an earlier clear.
    m_saveFailed = false;
    // A run that keeps nothing does not remember either: its next stages race no ghost.
    // Nothing is kept that would not be read back.
    if (m_folder.empty() || run.frames <= 0 || run.frames > kMostRunFrames) return false;
    const std::string id = Identity(level);
    if (id.empty()) return false;
    // Held until the function returns, so the merge, the comparison and the writes are one step to
    // other games using the same lock.
    const FwFolderLock lock(m_folder);
    Merge();
    const int best = Best(level);
    // Compared after the merge, so a faster time just written by another game counts. An equal
    // time is not a new best.
    if (best >= 0 && run.frames >= best) return false;
    FwBestRun kept = run;
    kept.stage = id;
    kept.rules = kRulesVersion;
    // The run under a name of its own first, then the best that names it, then the old run:
    // a crash anywhere leaves a best with its own run.
    const std::string runPath = RunPathOf(level, id, run.frames);
    if (!FwWriteFileAtomically(runPath, FwBestRunText(kept))) {
        std::fprintf(stderr, "breeze-rig: %s: cannot write the run; the time is not kept\n",
                     runPath.c_str());
        m_saveFailed = true;
        return false;
    }
    FwPersistUserFile(runPath);
    // Must be taken before ReadBests takes in the new time, after which RunPath would name the new
    // run. Empty on a first clear.
    const std::string oldRun = RunPath(level);
    const FwKeyValueFile before = m_file;
    m_file.Set(TimeKey(level, id), std::to_string(run.frames));
    if (!Save()) {
        // Only what is on disk is remembered, so the next start reads the same.
        m_file = before;
        // Puts the maps back in step with the restored entries; the new run's file is then
        // deleted, as no best names it.
        ReadBests();
        ::unlink(runPath.c_str());
        FwPersistUserFile(runPath);
        m_saveFailed = true;
        return false;
    }
    if (!oldRun.empty() && oldRun != runPath) {
        ::unlink(oldRun.c_str());
        FwPersistUserFile(oldRun);
    }
    ReadBests();
    return true;
}

int FwPlayerProgress::GameBest() const
{
    const std::string id = Identity(0);
    const auto it = m_gameBest.find(id);
    return id.empty() || it == m_gameBest.end() ? -1 : it->second;
}

// Like Clear, but with a single number and no run file, so one save is all there is to undo. It
// leaves SaveFailed alone, which speaks for stages only.
bool FwPlayerProgress::ClearGame(int frames)
{
    const std::string id = Identity(0);
    if (m_folder.empty() || id.empty() || frames <= 0 || frames > kMostGameFrames) return false;
    const FwFolderLock lock(m_folder);
    Merge();
    const int best = GameBest();
    if (best >= 0 && frames >= best) return false;
    const FwKeyValueFile before = m_file;
    m_file.Set(TimeKey(0, id), std::to_string(frames));
    if (!Save()) {
        m_file = before;
        ReadBests();
        return false;
    }
    ReadBests();
    return true;
}

bool FwPlayerProgress::Save()
{
    const std::string path = m_folder + "/progress.ini";
    // The test given here is true for whole time keys, with or without an identity, and false for
    // damaged or foreign ones.
    m_file.FitFor([](const std::string& key) {
        int level = 0;
        std::string id;
        bool damaged = false;
        return ReadTimeKey(key, level, id, damaged) && !damaged;
    });
    // Failure is reported here but not undone: both callers keep a copy of m_file from before
    // their change and restore it themselves.
    if (m_file.Save(path, kHeader)) {
        FwPersistUserFile(path);
        return true;
    }
    std::fprintf(stderr, "breeze-rig: %s: cannot write the progress\n", path.c_str());
    return false;
}

FwPlayerProgress& GetPlayerProgress()
{
    // Made at the first call and shared by all callers. Until Open gives it a folder it keeps
    // nothing, and both clears return false.
    static FwPlayerProgress progress;
    return progress;
}

}  // namespace fw
