/*
 * Implements the board's store once, in SQL that runs over either a SQLite or a PostgreSQL
 * connection. Public calls go through With, which borrows a connection from a bounded pool, runs a
 * lambda on it and hands it back through Lease. Work of several statements that must stand or fall
 * together is wrapped in a Transaction. The pool's idle list and open count are shared between
 * threads and change only under m_mutex once the constructor is done. The constructor migrates the
 * schema before any other call can run.
 */
#include "board/SqlStore.h"

#include <chrono>
#include <cstdlib>

namespace board {
namespace {

// Wall-clock seconds since the epoch, kept as a record only; ties in the ranking are settled by
// run id, not by this time.
int64_t Now()
{
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// Connections return values as text. An SQL null throws here instead of passing for 0.
int64_t Integer(const std::optional<std::string>& v)
{
    if (!v) throw StoreError("the database gave no number");
    return std::strtoll(v->c_str(), nullptr, 10);
}

// Rolls back unless committed, so a throw half-way leaves nothing behind.
class Transaction {
public:
    // If Begin throws, the object was never built, so its destructor sends no ROLLBACK.
    explicit Transaction(SqlConnection& c) : m_c(c) { m_c.Begin(); }
    ~Transaction()
    {
        if (m_open && !m_c.Broken()) {
            // A throw leaving a destructor, perhaps while another exception is under way, would
            // end the process, so a failed rollback is swallowed.
            try {
                m_c.Exec("ROLLBACK");
            } catch (const StoreError&) {
            }
        }
    }
    void Commit()
    {
        m_c.Exec("COMMIT");
        // Cleared only after COMMIT succeeded; if it throws, the destructor still rolls back.
        m_open = false;
    }

private:
    SqlConnection& m_c;
    bool m_open = true;
};

// Each step takes the schema from its index's version to the next.
std::vector<std::vector<std::string>> Migrations(const std::string& id)
{
    // `id` is the column type that differs between the databases. Migrate indexes this list by
    // version up to kSchemaVersion, so a schema change appends one inner list and raises that
    // constant together. Editing an existing step does not reach databases already past it.
    return {{
        "CREATE TABLE players (id " + id +
            ", name TEXT NOT NULL, name_key TEXT NOT NULL UNIQUE,"
            " token_hash TEXT NOT NULL UNIQUE, created BIGINT NOT NULL)",
        "CREATE TABLE runs (id " + id +
            ", player BIGINT NOT NULL REFERENCES players (id), stage TEXT NOT NULL,"
            " frames INTEGER NOT NULL, submitted BIGINT NOT NULL, body TEXT NOT NULL)",
        // A player's best of each stage: what is ranked. Ties go to the earlier run.
        "CREATE TABLE bests (player BIGINT NOT NULL REFERENCES players (id),"
        " stage TEXT NOT NULL, frames INTEGER NOT NULL, run BIGINT NOT NULL REFERENCES runs (id),"
        " PRIMARY KEY (player, stage))",
        "CREATE INDEX bests_by_rank ON bests (stage, frames, run)",
        // Submissions counted per player and per address, in fixed windows.
        "CREATE TABLE event_counts (who TEXT NOT NULL PRIMARY KEY,"
        " window_start BIGINT NOT NULL, events BIGINT NOT NULL)",
    }};
}

// Entries ahead of a time: faster, or as fast and submitted earlier.
const char* const kAhead =
    "SELECT COUNT(*) FROM bests WHERE stage = $1 AND (frames < $2 OR (frames = $2 AND run < $3))";

}  // namespace

// Holds one connection for one With call and returns it on every way out, exceptions included.
class SqlStore::Lease {
public:
    Lease(SqlStore& store, std::unique_ptr<SqlConnection> c) : m_store(store), m_c(std::move(c)) {}
    ~Lease()
    {
        std::lock_guard lock(m_store.m_mutex);
        // A broken connection is not put back; lowering the count lets a later call open a fresh
        // one in its place.
        if (m_c->Broken())
            --m_store.m_open;
        else
            m_store.m_idle.push_back(std::move(m_c));
        // Either branch can satisfy a waiter: there is now an idle connection or room to open one.
        m_store.m_returned.notify_one();
    }
    SqlConnection& operator*() { return *m_c; }

private:
    SqlStore& m_store;
    std::unique_ptr<SqlConnection> m_c;
};

// Connects at once, so a bad address or a schema that is too new shows up here. At least one
// connection is allowed, because with a maximum of 0 the wait in With would never end.
SqlStore::SqlStore(Connect connect, int connections)
    : m_connect(std::move(connect)), m_most(static_cast<size_t>(std::max(connections, 1)))
{
    std::unique_ptr<SqlConnection> c = m_connect();
    Migrate(*c);
    m_idle.push_back(std::move(c));
    m_open = 1;
}

SqlStore::~SqlStore() = default;

// `work` must not call With again: the outer call keeps its connection, so with a maximum of 1 the
// inner one would wait forever.
template <typename F>
auto SqlStore::With(F&& work)
{
    std::unique_ptr<SqlConnection> c;
    {
        std::unique_lock lock(m_mutex);
        m_returned.wait(lock, [&] { return !m_idle.empty() || m_open < m_most; });
        if (!m_idle.empty()) {
            c = std::move(m_idle.back());
            m_idle.pop_back();
        } else {
            // The slot is reserved under the lock, but connecting happens outside it, so a slow
            // connect does not hold up threads that return or take other connections.
            ++m_open;
        }
    }
    if (!c) {
        try {
            c = m_connect();
        } catch (...) {
            std::lock_guard lock(m_mutex);
            // Gives the reserved slot back. Without this, each failed connect would shrink the
            // pool for good.
            --m_open;
            m_returned.notify_one();
            throw;
        }
    }
    Lease lease(*this, std::move(c));
    // The result is built before the lease ends, so it must not point into the connection, which
    // another thread may take next.
    return work(*lease);
}

void SqlStore::Migrate(SqlConnection& c)
{
    Transaction t(c);
    // Where a lock statement exists it comes before the version is read. PostgreSQL holds this one
    // until the transaction ends, so a second server starting up waits and then sees the finished
    // schema. An empty statement means no lock is taken.
    if (*c.MigrationLock()) c.Exec(c.MigrationLock());
    c.Exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
    const std::vector<SqlRow> rows = c.Exec("SELECT MAX(version) FROM schema_version");
    // MAX over an empty table gives one row holding null, which counts as version 0.
    int64_t version = rows.empty() || !rows[0][0] ? 0 : Integer(rows[0][0]);
    if (version > kSchemaVersion)
        throw StoreError("the database holds schema version " + std::to_string(version) +
                         "; this board knows up to " + std::to_string(kSchemaVersion));
    // Leaves without a commit; the rollback ends the transaction and there was nothing to keep.
    if (version == kSchemaVersion) return;
    const auto steps = Migrations(c.IdColumn());
    for (; version < kSchemaVersion; ++version)
        for (const std::string& statement : steps[static_cast<size_t>(version)]) c.Exec(statement);
    // The table keeps a single row, replaced in the same transaction as the steps, so the recorded
    // version cannot disagree with the tables.
    c.Exec("DELETE FROM schema_version");
    c.Exec("INSERT INTO schema_version (version) VALUES ($1)", {int64_t{kSchemaVersion}});
    t.Commit();
}

bool SqlStore::AddPlayer(const std::string& name, const std::string& nameKey,
                         const std::string& tokenHash)
{
    return With([&](SqlConnection& c) {
        // ON CONFLICT DO NOTHING returns no row when the name key or the token hash exists. The
        // unique columns decide, so of two simultaneous requests for one name just one gets true.
        return !c.Exec(
                     "INSERT INTO players (name, name_key, token_hash, created)"
                     " VALUES ($1, $2, $3, $4) ON CONFLICT DO NOTHING RETURNING id",
                     {name, nameKey, tokenHash, Now()})
                    .empty();
    });
}

std::optional<Player> SqlStore::PlayerByToken(const std::string& tokenHash)
{
    return With([&](SqlConnection& c) -> std::optional<Player> {
        const auto rows = c.Exec("SELECT id, name FROM players WHERE token_hash = $1", {tokenHash});
        if (rows.empty()) return std::nullopt;
        return Player{Integer(rows[0][0]), rows[0][1].value_or("")};
    });
}

int64_t SqlStore::CountEvent(const std::string& who, int64_t window)
{
    return With([&](SqlConnection& c) {
        // There is one row per `who`. Two events in window 600 return 1 and 2; the next one in
        // window 660 starts again at 1. Doing it in one statement keeps simultaneous events from
        // overwriting each other's count.
        const auto rows = c.Exec(
            "INSERT INTO event_counts (who, window_start, events) VALUES ($1, $2, 1)"
            " ON CONFLICT (who) DO UPDATE SET events = CASE WHEN event_counts.window_start ="
            " excluded.window_start THEN event_counts.events + 1 ELSE 1 END,"
            " window_start = excluded.window_start RETURNING events",
            {who, window});
        return rows.empty() ? 0 : Integer(rows[0][0]);
    });
}

void SqlStore::ForgetCountsBefore(int64_t window)
{
    With([&](SqlConnection& c) {
        c.Exec("DELETE FROM event_counts WHERE window_start < $1", {window});
        return 0;
    });
}

SubmitResult SqlStore::SubmitRun(int64_t player, const std::string& stage, int frames,
                                 const std::string& text)
{
    return With([&](SqlConnection& c) {
        Transaction t(c);
        SubmitResult result;
        const auto kept =
            c.Exec("SELECT frames FROM bests WHERE player = $1 AND stage = $2", {player, stage});
        // Strictly faster only: with 120 frames kept, 119 goes on and another 120 does not, so a
        // tie keeps the earlier run.
        if (kept.empty() || Integer(kept[0][0]) > frames) {
            // The run goes in first because bests.run refers to its id. The run of a beaten best
            // stays in the table, so RunText can still return it.
            const auto run = c.Exec(
                "INSERT INTO runs (player, stage, frames, submitted, body)"
                " VALUES ($1, $2, $3, $4, $5) RETURNING id",
                {player, stage, int64_t{frames}, Now(), text});
            result.run = Integer(run.at(0)[0]);
            // A faster best kept meanwhile by another server (PostgreSQL lets both read the
            // old one) wins: then nothing of this run stays.
            result.stored =
                !c.Exec(
                      "INSERT INTO bests (player, stage, frames, run) VALUES ($1, $2, $3, $4)"
                      " ON CONFLICT (player, stage) DO UPDATE SET frames = excluded.frames,"
                      " run = excluded.run WHERE excluded.frames < bests.frames RETURNING run",
                      {player, stage, int64_t{frames}, result.run})
                     .empty();
        }
        if (result.stored) {
            // Counted inside the transaction, where the new best is already visible but not ahead
            // of itself. With bests of 100 (run 1), 120 (run 2) and this one at 120 (run 5), two
            // are ahead and the rank is 3.
            result.rank =
                Integer(c.Exec(kAhead, {stage, int64_t{frames}, result.run}).at(0)[0]) + 1;
            t.Commit();
        } else {
            // Behind every time as fast: where this one would stand.
            result.run = 0;
            // The player's own kept best is among those counted. If times of 100, 120 and 120 are
            // on the board, a run of 120 that is not stored gets rank 4.
            result.rank =
                Integer(c.Exec("SELECT COUNT(*) FROM bests WHERE stage = $1 AND frames <= $2",
                               {stage, int64_t{frames}})
                            .at(0)[0]) +
                1;
        }
        return result;
    });
}

std::vector<BoardEntry> SqlStore::Board(const std::string& stage, int64_t offset, int64_t limit)
{
    return With([&](SqlConnection& c) {
        // The order by frames and then run is the one kAhead counts by, so ranks here agree with
        // RankOf and SubmitRun.
        const auto rows = c.Exec(
            "SELECT p.name, b.frames, b.run FROM bests b JOIN players p ON p.id = b.player"
            " WHERE b.stage = $1 ORDER BY b.frames, b.run LIMIT $2 OFFSET $3",
            {stage, limit, offset});
        std::vector<BoardEntry> entries;
        // The rank comes from the position: at offset 50 the first row finds `entries` empty and
        // gets 50 + 0 + 1 = 51.
        for (const SqlRow& row : rows)
            entries.push_back({offset + static_cast<int64_t>(entries.size()) + 1,
                               row[0].value_or(""), static_cast<int>(Integer(row[1])),
                               Integer(row[2])});
        return entries;
    });
}

int64_t SqlStore::RankOf(const std::string& stage, const std::string& nameKey)
{
    return With([&](SqlConnection& c) -> int64_t {
        const auto rows = c.Exec(
            "SELECT b.frames, b.run FROM bests b JOIN players p ON p.id = b.player"
            " WHERE b.stage = $1 AND p.name_key = $2",
            {stage, nameKey});
        if (rows.empty()) return 0;
        // One more than the number of entries ahead, so the fastest gets 1 and 0 stays free to
        // mean no entry.
        return Integer(c.Exec(kAhead, {stage, Integer(rows[0][0]), Integer(rows[0][1])}).at(0)[0]) +
               1;
    });
}

std::optional<std::string> SqlStore::RunText(int64_t run)
{
    return With([&](SqlConnection& c) -> std::optional<std::string> {
        const auto rows = c.Exec("SELECT body FROM runs WHERE id = $1", {run});
        if (rows.empty()) return std::nullopt;
        return rows[0][0];
    });
}

std::unique_ptr<BoardStore> OpenBoardStore(const std::string& where, int connections)
{
    // rfind from position 0 can match only at the start, so this is a plain prefix test.
    const auto starts = [&](const char* prefix) { return where.rfind(prefix, 0) == 0; };
    if (starts("postgresql://") || starts("postgres://") || where.find('=') != std::string::npos)
        return std::make_unique<SqlStore>([where] { return OpenPostgres(where); }, connections);
    // Drops the 7 characters of the prefix: "sqlite:board.db" opens "board.db", and a bare path is
    // taken as it is.
    const std::string path = starts("sqlite:") ? where.substr(7) : where;
    if (path.empty()) throw StoreError("sqlite: needs a file");
    return std::make_unique<SqlStore>([path] { return OpenSqlite(path); }, connections);
}

}  // namespace board
