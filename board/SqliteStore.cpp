// The SQLite store's connections: one file in WAL mode with full syncs, so a run is on disk
// before its 201 is answered, and readers never wait for a writer.

#include <sqlite3.h>

#include <string>

#include "board/SqlStore.h"

namespace board {
namespace {

class SqliteConnection : public SqlConnection {
public:
    explicit SqliteConnection(const std::string& path)
    {
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
        if (sqlite3_open_v2(path.c_str(), &m_db, flags, nullptr) != SQLITE_OK) {
            const std::string why = m_db ? sqlite3_errmsg(m_db) : "out of memory";
            sqlite3_close(m_db);
            m_db = nullptr;
            throw StoreError("sqlite: " + path + ": " + why);
        }
        // Writers from other connections (and other servers on the same file) wait their turn.
        sqlite3_busy_timeout(m_db, 10000);
        Exec("PRAGMA journal_mode = WAL", {});
        Exec("PRAGMA synchronous = FULL", {});
        Exec("PRAGMA foreign_keys = ON", {});
    }
    ~SqliteConnection() override { sqlite3_close(m_db); }

    std::vector<SqlRow> Exec(const std::string& sql, const std::vector<SqlParam>& params) override
    {
        // SQLite reads ?N where PostgreSQL reads $N.
        std::string text = sql;
        for (char& ch : text)
            if (ch == '$') ch = '?';
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(m_db, text.c_str(), -1, &st, nullptr) != SQLITE_OK) Fail();
        std::vector<SqlRow> rows;
        int rc = SQLITE_OK;
        for (size_t i = 0; i < params.size() && rc == SQLITE_OK; ++i) {
            const int at = static_cast<int>(i) + 1;
            if (const auto* n = std::get_if<int64_t>(&params[i]))
                rc = sqlite3_bind_int64(st, at, *n);
            else {
                const std::string& s = std::get<std::string>(params[i]);
                rc = sqlite3_bind_text64(st, at, s.data(), s.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
            }
        }
        while (rc == SQLITE_OK || rc == SQLITE_ROW) {
            rc = sqlite3_step(st);
            if (rc != SQLITE_ROW) break;
            SqlRow row;
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                const auto* v = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                if (v)
                    row.emplace_back(
                        std::string(v, static_cast<size_t>(sqlite3_column_bytes(st, c))));
                else
                    row.emplace_back(std::nullopt);
            }
            rows.push_back(std::move(row));
        }
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE) Fail();
        return rows;
    }

    void Begin() override { Exec("BEGIN IMMEDIATE", {}); }
    // A file's connection only breaks when it cannot be opened.
    bool Broken() const override { return false; }
    const char* IdColumn() const override { return "INTEGER PRIMARY KEY AUTOINCREMENT"; }
    const char* MigrationLock() const override { return ""; }

private:
    [[noreturn]] void Fail() { throw StoreError(std::string("sqlite: ") + sqlite3_errmsg(m_db)); }

    sqlite3* m_db = nullptr;
};

}  // namespace

std::unique_ptr<SqlConnection> OpenSqlite(const std::string& path)
{
    return std::make_unique<SqliteConnection>(path);
}

}  // namespace board
