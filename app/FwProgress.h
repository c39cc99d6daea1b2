#pragma once
// What a player has done, kept beside their settings in their data folder (or the --profile
// folder): each cleared stage with its best time, and the run that made it, kept to be
// watched again and raced as a ghost. Scripted and test runs keep none unless --profile names
// a folder. A damaged file costs only what is damaged.

#include <map>
#include <string>
#include <vector>

#include "app/FwRunOptions.h"
#include "platform/FwInput.h"
#include "platform/FwKeyValueFile.h"

namespace fw {

// A stage played from its first frame to its goal: the state it began from, the keys and
// mouse of each frame (input frames count from the stage's first frame), and the rig's pose
// each frame.
// Numbers in each pose of a kept run: the rig's position, yaw, roll, bolt, weathercock, kite
// and sail.
constexpr size_t kRunPoseSize = 9;

struct FwBestRun {
    int frames = 0;  // the stage's time (the poses run from the stage's first frame)
    std::vector<float> start;
    std::vector<FwInputEvent> input;
    std::vector<std::vector<float>> poses;
};

// The run file: comment lines, then "frames N", "start ...", "input ...", "pose ..." lines.
std::string FwBestRunText(const FwBestRun& run);
// False, with why ("line N: ..."), for a file that is not whole.
bool FwParseBestRun(const std::string& text, FwBestRun& run, std::string& why);

// The folder this run keeps progress in, or empty when it keeps none.
std::string FwProgressFolderOf(const FwRunOptions& options, const char* (*getenv)(const char*));

class FwPlayerProgress {
public:
    // Reads folder/progress.ini (empty folder: nothing read or written); problems go to
    // stderr, one line each.
    void Open(const std::string& folder);
    bool Keeps() const { return !m_folder.empty(); }
    bool Cleared(int level) const { return Best(level) >= 0; }
    // The best time in frames, or -1.
    int Best(int level) const;
    bool Any() const { return !m_best.empty(); }
    // The first stage not cleared, counting from 1.
    int FirstNotCleared() const;
    // The furthest stage cleared, or 0.
    int FurthestCleared() const;
    // The kept run of the stage; false when there is none whole.
    bool LoadRun(int level, FwBestRun& run) const;
    // A clear: kept with its run when it is the best; true when it is a new best and was
    // written (never for a run that keeps no progress). A failed write is one line on stderr,
    // keeps nothing and sets SaveFailed: the game goes on.
    bool Clear(int level, const FwBestRun& run);
    // The last Clear had a better time but could not write it.
    bool SaveFailed() const { return m_saveFailed; }

    std::string RunPath(int level) const;

    // The best time of the whole game played in one go from stage 1 (the sum of its stage
    // times), or -1; ClearGame keeps a better one and is true when it did.
    int GameBest() const { return m_gameBest; }
    bool ClearGame(int frames);

private:
    bool Save();

    std::string m_folder;
    FwKeyValueFile m_file;
    std::map<int, int> m_best;
    int m_gameBest = -1;
    bool m_saveFailed = false;
};

FwPlayerProgress& GetPlayerProgress();

}  // namespace fw
