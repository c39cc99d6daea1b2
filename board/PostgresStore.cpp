// The PostgreSQL store's connections, through libpq. Several servers may share one database:
// each statement is sent with its values apart (PQexecParams), and a commit is answered only
// once PostgreSQL has it.

#include <libpq-fe.h>

#include <string>

#include "board/SqlStore.h"

namespace board {
namespace {

class PostgresConnection : public SqlConnection {
public:
    explicit PostgresConnection(const std::string& conninfo)
    {
        m_db = PQconnectdb(conninfo.c_str());
        if (PQstatus(m_db) != CONNECTION_OK) {
            // The message names the host, never the password.
            const std::string why = m_db ? PQerrorMessage(m_db) : "out of memory";
            PQfinish(m_db);
            m_db = nullptr;
            throw StoreError("postgresql: cannot connect: " + Trimmed(why));
        }
        Exec("SET client_min_messages = warning", {});
    }
    ~PostgresConnection() override { PQfinish(m_db); }

    std::vector<SqlRow> Exec(const std::string& sql, const std::vector<SqlParam>& params) override
    {
        std::vector<std::string> texts;
        texts.reserve(params.size());
        for (const SqlParam& p : params)
            texts.push_back(std::holds_alternative<int64_t>(p)
                                ? std::to_string(std::get<int64_t>(p))
                                : std::get<std::string>(p));
        std::vector<const char*> values;
        for (const std::string& t : texts) values.push_back(t.c_str());
        PGresult* r = PQexecParams(m_db, sql.c_str(), static_cast<int>(values.size()), nullptr,
                                   values.data(), nullptr, nullptr, 0);
        const ExecStatusType status = PQresultStatus(r);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            // Only the primary message: its detail may quote the values, a name among them.
            const char* primary = r ? PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
            const std::string why = primary ? primary : PQerrorMessage(m_db);
            PQclear(r);
            throw StoreError("postgresql: " + Trimmed(why));
        }
        std::vector<SqlRow> rows;
        for (int i = 0; i < PQntuples(r); ++i) {
            SqlRow row;
            for (int c = 0; c < PQnfields(r); ++c) {
                if (PQgetisnull(r, i, c))
                    row.emplace_back(std::nullopt);
                else
                    row.emplace_back(std::string(PQgetvalue(r, i, c),
                                                 static_cast<size_t>(PQgetlength(r, i, c))));
            }
            rows.push_back(std::move(row));
        }
        PQclear(r);
        return rows;
    }

    void Begin() override { Exec("BEGIN", {}); }
    bool Broken() const override { return PQstatus(m_db) != CONNECTION_OK; }
    const char* IdColumn() const override
    {
        return "BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY";
    }
    // Any number the board's servers agree on.
    const char* MigrationLock() const override { return "SELECT pg_advisory_xact_lock(20261219)"; }

private:
    static std::string Trimmed(std::string s)
    {
        while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
        return s;
    }

    PGconn* m_db = nullptr;
};

}  // namespace

std::unique_ptr<SqlConnection> OpenPostgres(const std::string& conninfo)
{
    return std::make_unique<PostgresConnection>(conninfo);
}

}  // namespace board
