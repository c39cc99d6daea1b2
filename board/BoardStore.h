#pragma once
// Where a board keeps its players, runs and submission counts: one interface, a SQLite and a
// PostgreSQL store behind it with the same schema and the same answers. Every call is one
// transaction, committed before it returns, and may be made from any thread. A store that
// cannot reach its database throws StoreError.

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace board {

struct StoreError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Player {
    int64_t id = 0;
    std::string name;
};

struct BoardEntry {
    int64_t rank = 0;
    std::string name;
    int frames = 0;
    int64_t run = 0;
};

struct SubmitResult {
    bool stored = false;  // false: the player's kept best is as fast or faster
    int64_t run = 0;      // the stored run's id
    int64_t rank = 0;     // its rank, or the rank its time would have
};

class BoardStore {
public:
    virtual ~BoardStore() = default;

    // False when the name's key is taken.
    virtual bool AddPlayer(const std::string& name, const std::string& nameKey,
                           const std::string& tokenHash) = 0;
    virtual std::optional<Player> PlayerByToken(const std::string& tokenHash) = 0;

    // Counts one event for `who` in the fixed window starting at `window` (seconds) and
    // returns the count of that window so far, this one included.
    virtual int64_t CountEvent(const std::string& who, int64_t window) = 0;
    // Forgets the counts of windows before `window`.
    virtual void ForgetCountsBefore(int64_t window) = 0;

    // Keeps the run as the player's best of the stage when it is faster than the best kept.
    virtual SubmitResult SubmitRun(int64_t player, const std::string& stage, int frames,
                                   const std::string& text) = 0;
    // The ranked entries from rank offset+1 on.
    virtual std::vector<BoardEntry> Board(const std::string& stage, int64_t offset,
                                          int64_t limit) = 0;
    // The rank of the player's best on the stage, or 0 without one.
    virtual int64_t RankOf(const std::string& stage, const std::string& nameKey) = 0;
    virtual std::optional<std::string> RunText(int64_t run) = 0;
};

// "sqlite:PATH" (or a path), "postgresql://..." / "postgres://..." or a libpq conninfo
// ("host=... dbname=..."). Creates or migrates the schema. Throws StoreError.
std::unique_ptr<BoardStore> OpenBoardStore(const std::string& where, int connections);

// The schema both stores share, created or migrated on open; `version` in schema_version.
constexpr int kSchemaVersion = 1;

}  // namespace board
