#pragma once
// What a player has done, kept beside their settings in their data folder (or the --profile
// folder): each cleared stage with its best time, and the run that made it, kept to be
// watched again and raced as a ghost. Scripted and test runs keep none unless --profile names
// a folder. A damaged file costs only what is damaged.
//
// Everything is kept per stage identity (a hash of what decides the stage's play), so a
// changed stage or a level designer's own never mixes with the stages a best was made on:
// a best of another version still counts as cleared and is shown as such, but is not raced,
// watched or beaten. Games running at once merge their clears under a lock.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/FwRunOptions.h"
#include "platform/FwInput.h"
#include "platform/FwKeyValueFile.h"

namespace fw {

// Numbers in each pose of a kept run: the rig's position, yaw, roll, bolt, weathercock, kite
// and sail.
constexpr size_t kRunPoseSize = 9;
// The version of the rules a run is played by: raised whenever the game would play a kept
// run's input differently, so older runs are not raced or watched off their course. Version
// 1 kept keys, 2 actions; 3 plays them with the game's own trigonometry, the same bits in
// every build, which moved the designed game's numbers in their last digits.
constexpr int kRulesVersion = 3;
constexpr int kOldestPlayableRules = 3;
// Longer than any stage is played (an hour): a bigger time is damage, and is never kept.
constexpr int kMostRunFrames = 225000;
// A run's file: its poses and input at the longest, with room to spare.
constexpr size_t kMostRunBytes = 64u << 20;

// How the mouse turned the camera from a frame of a run on: the player's settings then.
struct FwRunLook {
    uint64_t frame = 0;
    float sensitivity = 1;
    bool invert = false;
    bool operator==(const FwRunLook&) const = default;
};

// A stage played from its first frame to its goal: what it was played on (the stage's
// identity and the rules), how the mouse turned the camera, the state it began from, the
// played actions and mouse of each frame (input frames count from the stage's first frame), and the
// rig's pose each frame.
struct FwBestRun {
    int frames = 0;  // the stage's time (the poses run from the stage's first frame)
    std::string stage;
    int rules = 0;
    std::vector<FwRunLook> looks;
    std::vector<float> start;
    std::vector<FwActionEvent> input;
    std::vector<std::vector<float>> poses;

    FwRunLook LookAt(uint64_t frame) const;
};

// The look in force at a frame of a run (the designed one when none is kept).
FwRunLook FwLookAt(const std::vector<FwRunLook>& looks, uint64_t frame);
inline FwRunLook FwBestRun::LookAt(uint64_t frame) const { return FwLookAt(looks, frame); }

// The run file: comment lines, then "stage", "rules", "frames", "look", "start", "input" and
// "pose" lines.
std::string FwBestRunText(const FwBestRun& run);
// One input line's words after "input": "FRAME none|ACTION... [mouse DX DY]".
std::string FwRunInputText(const FwActionEvent& event);
// False, with why ("line N: ..."), for a file that is not whole.
bool FwParseBestRun(const std::string& text, FwBestRun& run, std::string& why);

// The folder this run keeps progress in, or empty when it keeps none.
std::string FwProgressFolderOf(const FwRunOptions& options, const char* (*getenv)(const char*));

// A stage's identity by its number (0: the whole game's), in letters and digits; empty for a
// stage that does not exist.
using FwIdentityOf = std::function<std::string(int level)>;

class FwPlayerProgress {
public:
    // Reads folder/progress.ini (empty folder: nothing read or written); problems go to
    // stderr, one line each.
    void Open(const std::string& folder, FwIdentityOf identityOf);
    bool Keeps() const { return !m_folder.empty(); }
    // Cleared in this version of the stage or an earlier one.
    bool Cleared(int level) const;
    // The best time in frames of this version of the stage, or -1.
    int Best(int level) const;
    // The best of an earlier version of the stage, when this one has none; else -1.
    int EarlierBest(int level) const;
    bool Any() const { return !m_best.empty(); }
    // The first stage not cleared, counting from 1.
    int FirstNotCleared() const;
    // The furthest stage cleared, or 0.
    int FurthestCleared() const;
    // The kept run of the stage; false when there is none whole, or it was played on another
    // version of the stage or of the rules.
    bool LoadRun(int level, FwBestRun& run) const;
    // A clear: kept with its run when it beats the best kept now (by this game or another
    // running at once); true when it is a new best and was written (never for a run that
    // keeps no progress). A failed write is one line on stderr, keeps nothing and sets
    // SaveFailed: the game goes on.
    bool Clear(int level, const FwBestRun& run);
    // The last Clear had a better time but could not write it.
    bool SaveFailed() const { return m_saveFailed; }

    // Where the run of the stage's best is kept (empty without one).
    std::string RunPath(int level) const;
    std::string Identity(int level) const;

    // The best time of the whole game played in one go from stage 1 (the sum of its stage
    // times), or -1; ClearGame keeps a better one and is true when it did.
    int GameBest() const;
    bool ClearGame(int frames);

private:
    // Re-reads the file as it is now and keeps the better of it and of what this game knows.
    void Merge();
    void ReadBests();
    bool Save();
    std::string RunPathOf(int level, const std::string& id, int frames) const;

    std::string m_folder;
    FwIdentityOf m_identityOf;
    mutable std::map<int, std::string> m_identities;
    FwKeyValueFile m_file;
    // level -> identity -> best ("" for a best kept before identities)
    std::map<int, std::map<std::string, int>> m_best;
    std::map<std::string, int> m_gameBest;
    bool m_saveFailed = false;
};

FwPlayerProgress& GetPlayerProgress();

}  // namespace fw
