#pragma once
// The board's queries, written once for both databases: a store is a pool of connections of
// one kind (SQLite or PostgreSQL) under the same statements. Statements name parameters $1,
// $2, ... and bind every value (nothing a client sends is ever part of a statement's text).

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "board/BoardStore.h"

namespace board {

using SqlParam = std::variant<int64_t, std::string>;
using SqlRow = std::vector<std::optional<std::string>>;

class SqlConnection {
public:
    virtual ~SqlConnection() = default;
    // Runs one statement and returns its rows; throws StoreError.
    virtual std::vector<SqlRow> Exec(const std::string& sql,
                                     const std::vector<SqlParam>& params = {}) = 0;
    // Starts a transaction that writes (SQLite takes the write lock at once, so two writers
    // never deadlock half-way).
    virtual void Begin() = 0;
    // Lost its database: the pool drops it.
    virtual bool Broken() const = 0;
    // The column type of a table's own id, counted by the database.
    virtual const char* IdColumn() const = 0;
    // Taken inside the migration's transaction so that servers starting at once migrate one
    // after the other (empty when Begin already excludes other writers).
    virtual const char* MigrationLock() const = 0;
};

class SqlStore : public BoardStore {
public:
    using Connect = std::function<std::unique_ptr<SqlConnection>()>;
    // Opens one connection and creates or migrates the schema with it.
    SqlStore(Connect connect, int connections);
    ~SqlStore() override;

    bool AddPlayer(const std::string& name, const std::string& nameKey,
                   const std::string& tokenHash) override;
    std::optional<Player> PlayerByToken(const std::string& tokenHash) override;
    int64_t CountEvent(const std::string& who, int64_t window) override;
    void ForgetCountsBefore(int64_t window) override;
    SubmitResult SubmitRun(int64_t player, const std::string& stage, int frames,
                           const std::string& text) override;
    std::vector<BoardEntry> Board(const std::string& stage, int64_t offset, int64_t limit) override;
    int64_t RankOf(const std::string& stage, const std::string& nameKey) override;
    std::optional<std::string> RunText(int64_t run) override;

private:
    class Lease;
    void Migrate(SqlConnection& c);
    // Runs `work` on a pooled connection; a connection that broke is dropped, not returned.
    template <typename F>
    auto With(F&& work);

    Connect m_connect;
    size_t m_most;
    std::mutex m_mutex;
    std::condition_variable m_returned;
    std::vector<std::unique_ptr<SqlConnection>> m_idle;
    size_t m_open = 0;
};

// The store's connections.
std::unique_ptr<SqlConnection> OpenSqlite(const std::string& path);
std::unique_ptr<SqlConnection> OpenPostgres(const std::string& conninfo);

}  // namespace board
