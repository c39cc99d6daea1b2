#pragma once
// The world board as the game sees it. Off unless the player turns it on in the options (with
// an address and a name): then, between frames and never waiting, it registers the name once
// (the token it gets is kept in board.ini in the data folder, and nowhere else), sends each
// new best's run from an outbox of run files (kept there while the board cannot be reached,
// and sent at the next chance, also at the next start), and fetches each stage's world best
// and the player's rank, kept in board-cache.ini for play offline, with the runs of the world
// best and of the entry just above the player's, to race.
//
// What the board answers is outside input: every answer is bounded and read defensively, and
// a name or number that is not one is left out.

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/FwKeyValueFile.h"

namespace fw {

struct FwBestRun;

struct FwBoardStanding {
    std::string bestName;  // the world best's player, and its time in frames (-1: unknown)
    int bestFrames = -1;
    int rank = -1;        // the player's (-1: unknown, or not on the board)
    std::string bestRun;  // the world best's run on the board, in digits (empty: unknown)
    // The entry ranked one better than the player's, when the player has a rank past 1.
    std::string aboveName;
    int aboveFrames = -1;
    std::string aboveRun;
};

// Whose ghost a stage's next starts race.
enum class FwRival { WorldBest, Above };

class FwBoard {
public:
    // folder: where the player's progress is kept (empty: nothing is, and the board stays
    // off). A scripted run waits a while at its end for what it has to send.
    void Open(const std::string& folder, bool scripted);
    // The settings changed: on or off, another address or name.
    void Reconsider();
    bool On() const { return m_on; }
    // Each frame: takes an answer that came, starts the next request when one is due.
    void Update();
    // A new best of the stage was kept with its run: into the outbox.
    void Kept(int level);
    // What is known of the stage on the board (false: nothing, or boards are off).
    bool StandingOf(int level, FwBoardStanding& standing) const;
    // The world best's run of the stage, once it is downloaded (kept in board-runs/): false
    // while there is none whole, or it was played on another version of the stage.
    bool WorldBestRun(int level, FwBestRun& run) const;
    // The same of the run just above the player's.
    bool AboveRun(int level, FwBestRun& run) const;
    // The stage's next starts race that rival's ghost in place of the own one, until another
    // stage starts (0: none).
    void RaceNext(int level, FwRival rival = FwRival::WorldBest)
    {
        m_race = level;
        m_rival = rival;
    }
    bool TakeRace(int level, FwBestRun& run);

    // A line for the player on the title ("World board refused the run of stage 3: ..."),
    // empty when there is none; each is shown until the player leaves the title.
    const std::string& Notice() const;
    void NoticeShown();
    // The run ends. A scripted run waits up to kScriptedWait for its requests (the outbox
    // sent and the standings fetched); anything unsent stays in the outbox.
    void Close();
    // One turn of that wait, for a frame loop that may not block (a browser's answers come
    // between its turns): true while it goes on.
    bool Linger();
    // Counts the changes of what StandingOf says, for a screen showing it to follow.
    uint64_t Changes() const { return m_changes; }
    // Runs waiting in the outbox.
    size_t Outbox() const { return m_outbox.size(); }

    static constexpr std::chrono::seconds kScriptedWait{5};
    static constexpr int kFirstBackoff = 2, kLongestBackoff = 300;  // seconds

private:
    enum class Asked { Nothing, Register, Submit, Stages, Around, Top, Run };
    using Clock = std::chrono::steady_clock;

    void Start(Asked asked, const std::string& method, const std::string& path,
               std::string body = {}, size_t mostBytes = 64 << 10);
    void Answered(int status, const std::string& body, int retryAfter);
    void Registered(int status, const std::string& body);
    void Submitted(int status, const std::string& body);
    void StagesFetched(const std::string& body);
    void AroundFetched(const std::string& body);
    void TopFetched(const std::string& body);
    void RunFetched(const std::string& body);
    std::string RunFile(const std::string& stage, const std::string& run) const;
    bool BoardRun(int level, std::string FwBoardStanding::*which, FwBestRun& run) const;
    // No answer, or one saying later: the next request waits, twice as long each time.
    void Later(int retryAfter);
    void Tell(std::string line);
    void Halt(std::string line);
    void ReadOutbox();
    void DropFromOutbox(const std::string& name);
    void SaveOutboxIndex() const;
    // The stages with a best of the player's, to fetch the rank of.
    void QueueRanks();
    void ReadCache();
    void SaveCache();
    void SaveBoardFile();
    bool Idle() const;
    int LevelOf(const std::string& identity) const;

    std::string m_folder;
    bool m_scripted = false;
    bool m_on = false;
    std::string m_url, m_name;  // the board's address (no / at the end) and the player's name
    FwKeyValueFile m_file;      // board.ini: url, name, token
    std::string m_token;
    bool m_halted = false;              // told why; nothing more is asked in this run
    std::vector<std::string> m_outbox;  // file names in outbox/, oldest first
    uint64_t m_request = 0;
    Asked m_asked = Asked::Nothing;
    std::string m_about;     // the outbox file or stage the request is about
    std::string m_aboutRun;  // and the run, when it fetches one
    Clock::time_point m_nextAt{};
    int m_backoff = kFirstBackoff;
    bool m_fetchStages = false;
    std::deque<std::string> m_ranksToFetch;
    std::deque<std::string> m_topsToFetch;
    std::deque<std::pair<std::string, std::string>> m_runsToFetch;  // stage, run
    int m_race = 0;
    FwRival m_rival = FwRival::WorldBest;
    std::map<std::string, FwBoardStanding> m_standings;  // by stage identity
    std::deque<std::string> m_notices;
    uint64_t m_changes = 0;
    Clock::time_point m_lingerUntil{};
};

FwBoard& GetBoard();

}  // namespace fw
