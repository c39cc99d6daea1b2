/*
 * Answers the board's HTTP interface: players join, send runs, and read stages, rankings and kept
 * runs. The constructor sets up the HTTP server and its routes; the caller then calls Bind before
 * Run, and Stop ends Run. A submitted run passes the token check, the two rate counts, the reading
 * of its body and its claim, and then the verification queue, before the store ranks it. Handlers
 * run on several threads at once and share the store, the queue and the stage list. Exceptions
 * from handlers end in one place that logs them and answers with JSON.
 */
#include "board/BoardServer.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>

#include "board/BoardRules.h"

namespace board {
namespace {

using nlohmann::json;

// vsnprintf cuts a message at 1023 characters rather than overrunning the buffer. Time and message
// go out in a single fprintf, so that entries from different threads do not mix, and gmtime_r is
// used because gmtime shares one static result between threads.
void Log(const char* format, ...)
{
    char line[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char when[32];
    std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%SZ", &utc);
    std::fprintf(stderr, "%s breeze-board: %s\n", when, line);
}

// What of a client's text may be shown back or logged: printable ASCII, cut short.
std::string Shown(const std::string& text, size_t most = 64)
{
    std::string shown;
    for (const char c : text.substr(0, most)) shown += (c >= ' ' && c <= '~') ? c : '?';
    return text.size() > most ? shown + "..." : shown;
}

// By default dump throws on a string that is not valid UTF-8. With replace, the bad bytes become
// U+FFFD and the answer still goes out.
void Reply(httplib::Response& res, int status, const json& body)
{
    res.status = status;
    res.set_content(body.dump(-1, ' ', false, json::error_handler_t::replace) + "\n",
                    "application/json; charset=utf-8");
}

void Error(httplib::Response& res, int status, const std::string& why)
{
    Reply(res, status, json{{"error", why}});
}

int64_t Now()
{
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// Takes only a whole decimal number within low and high. The value may be overwritten even when
// the result is false, as when a number parses but lies out of range, so callers must not use it
// then.
bool ReadNumber(const std::string& text, int64_t low, int64_t high, int64_t& value)
{
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size() && value >= low &&
           value <= high;
}

enum class Body { Read, TooLarge, Broken };

// A body somewhat over its limit is still read to its end (and dropped), so that the client,
// still sending, sees the 413 instead of a reset connection; a far larger one is left unread.
size_t ReadAtMost(size_t most) { return most * 2 + (1 << 20); }

// Without a Content-Length, as in a chunked body, nothing is declared and the answer is false;
// ReadBody then counts the bytes as they come. A length that cannot be read as a number counts as
// over.
bool DeclaredOver(const httplib::Request& req, size_t most)
{
    int64_t declared = 0;
    return req.has_header("Content-Length") &&
           (!ReadNumber(req.get_header_value("Content-Length"), 0, INT64_MAX, declared) ||
            static_cast<uint64_t>(declared) > most);
}

// The body, kept no further than `most` bytes.
Body ReadBody(const httplib::Request& req, const httplib::ContentReader& reader, size_t most,
              std::string& body)
{
    // For a limit of 4096 the reading bound is 8192 + 1048576 = 1056768 bytes. A declared 5000 is
    // read through and dropped, while a declared 2000000 is refused here without reading.
    if (DeclaredOver(req, ReadAtMost(most))) return Body::TooLarge;
    size_t seen = 0;
    const bool whole = reader([&](const char* data, size_t length) {
        // A chunk that would pass the limit is not added even in part, and since seen only grows,
        // nothing after it is either. Returning false makes the reader stop.
        seen += length;
        if (seen <= most) body.append(data, length);
        return seen <= ReadAtMost(most);
    });
    // Size is tested first, because a reader stopped by the callback also reports failure and
    // would otherwise pass for a broken connection.
    return seen > most ? Body::TooLarge : whole ? Body::Read : Body::Broken;
}

void TooLarge(httplib::Response& res, size_t most)
{
    // Part of the body may still be unread on the connection, where it would be taken for the
    // start of the next request. Closing prevents that.
    res.set_header("Connection", "close");
    Error(res, 413, "the body is larger than " + std::to_string(most) + " bytes");
}

// False, with the error answered, unless the whole body was read.
bool ReadWholeBody(const httplib::Request& req, const httplib::ContentReader& reader, size_t most,
                   std::string& body, httplib::Response& res)
{
    switch (ReadBody(req, reader, most, body)) {
        case Body::Read:
            return true;
        case Body::TooLarge:
            TooLarge(res, most);
            return false;
        case Body::Broken:
            res.set_header("Connection", "close");
            Error(res, 400, "the body could not be read");
            return false;
    }
    return false;
}

// Empty when the header is missing, longer than 512 characters, of another scheme, or has nothing
// after "Bearer ". The scheme is compared case-sensitively. Callers treat the empty string as no
// token and do not look it up.
std::string BearerToken(const httplib::Request& req)
{
    const std::string header = req.get_header_value("Authorization");
    const std::string scheme = "Bearer ";
    if (header.size() <= scheme.size() || header.size() > 512 ||
        header.compare(0, scheme.size(), scheme) != 0)
        return "";
    return header.substr(scheme.size());
}

}  // namespace

BoardServer::BoardServer(const BoardOptions& options, BoardStore& store,
                         const GameVerifier& verifier, std::vector<StageInfo> stages)
    : m_options(options),
      m_store(store),
      m_queue(verifier, options.workers, options.queue),
      m_stages(std::move(stages)),
      m_http(std::make_unique<httplib::Server>())
{
    // The map holds positions in m_stages, so the vector must not be reordered or shrunk
    // afterwards. If two stages share an id, the later one is found.
    for (size_t i = 0; i < m_stages.size(); ++i) m_stageById[m_stages[i].id] = i;
    // Each run waiting to be verified holds a connection's thread: room for them all and for
    // the readers beside them.
    const size_t threads = static_cast<size_t>(options.workers + options.queue + 8);
    // With the default options that is 2 + 16 + 8 = 26 threads.
    m_http->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    // The library's own bound, over every body; each route reads no more than its own.
    m_http->set_payload_max_length(ReadAtMost(std::max<size_t>(options.mostRunBytes, 64 << 10)));
    // A stalled client holds one of the pool's threads, so reads and writes give up after 10
    // seconds and an idle kept-alive connection is dropped after 5.
    m_http->set_read_timeout(10, 0);
    m_http->set_write_timeout(10, 0);
    m_http->set_keep_alive_timeout(5);
    m_http->set_default_headers({{"X-Content-Type-Options", "nosniff"}});
    Routes();
}

// Defined in this file, where httplib::Server is a complete type and m_http can be destroyed.
BoardServer::~BoardServer() = default;

// Gives the port bound, or -1 on failure. With port 0 the system picks a free one, and the return
// value is how the caller learns which.
int BoardServer::Bind()
{
    if (m_options.port == 0) return m_http->bind_to_any_port(m_options.host);
    return m_http->bind_to_port(m_options.host, m_options.port) ? m_options.port : -1;
}

// Blocks, serving on the socket Bind opened, until Stop is called from elsewhere.
void BoardServer::Run() { m_http->listen_after_bind(); }

void BoardServer::Stop() { m_http->stop(); }

// The pointer leads into m_stages and is null for an unknown id.
const StageInfo* BoardServer::Stage(const std::string& id) const
{
    const auto it = m_stageById.find(id);
    return it == m_stageById.end() ? nullptr : &m_stages[it->second];
}

// Called once, from the constructor. Many of the handlers capture this, so the BoardServer must
// stay in place and outlive the serving.
void BoardServer::Routes()
{
    httplib::Server& http = *m_http;
    // The game's page, served from another origin, may call the board when it is named.
    http.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        const std::string origin = req.get_header_value("Origin");
        const auto& allowed = m_options.origins;
        if (!origin.empty() && std::find(allowed.begin(), allowed.end(), origin) != allowed.end()) {
            res.set_header("Access-Control-Allow-Origin", origin);
            res.set_header("Access-Control-Expose-Headers", "Retry-After");
            res.set_header("Vary", "Origin");
        }
        // Unhandled lets the request go on to its route. An origin not on the list is still
        // served, only without the headers a browser needs to show the answer to the page.
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // Browsers send this preflight before a cross-origin POST that carries Authorization or JSON.
    // The allow-origin header was already set by the pre-routing handler if the origin is listed;
    // without it the bare 204 makes the browser give up.
    http.Options(R"(/v1/.*)", [](const httplib::Request&, httplib::Response& res) {
        res.status = 204;
        if (res.has_header("Access-Control-Allow-Origin")) {
            res.set_header("Access-Control-Allow-Methods", "GET, POST, OPTIONS");
            res.set_header("Access-Control-Allow-Headers", "Authorization, Content-Type");
            res.set_header("Access-Control-Max-Age", "600");
        }
    });
    // Every answer of an error is JSON, the library's own too.
    http.set_error_handler(
        httplib::Server::Handler([](const httplib::Request&, httplib::Response& res) {
            // Routes that fail through Error have already written a body, which must not be
            // replaced. Only answers with none, such as an unknown path, are filled in here.
            if (res.body.empty())
                Error(res, res.status, res.status == 404 ? "no such resource" : "a bad request");
        }));
    http.set_exception_handler(
        [](const httplib::Request& req, httplib::Response& res, std::exception_ptr e) {
            std::string why = "unknown";
            try {
                // Rethrowing is the way to learn the exception's type. A store failure becomes a
                // 503 that invites a retry, others a 500; the detail goes to the log and the
                // client sees only a general sentence.
                std::rethrow_exception(e);
            } catch (const StoreError& error) {
                why = error.what();
                res.set_header("Retry-After", "5");
                Error(res, 503, "the board's database cannot be reached; try again later");
            } catch (const std::exception& error) {
                why = error.what();
                Error(res, 500, "the board failed to answer");
            } catch (...) {
                Error(res, 500, "the board failed to answer");
            }
            Log("%s %s failed: %s", req.method.c_str(), Shown(req.path).c_str(),
                Shown(why, 300).c_str());
        });
    http.set_logger([](const httplib::Request& req, const httplib::Response& res) {
        // The rest of a body refused unread reads as no request at all.
        if (req.method.empty()) return;
        Log("%s %s %d %s", req.method.c_str(), Shown(req.path).c_str(), res.status,
            req.remote_addr.c_str());
    });

    http.Get("/v1/health", [](const httplib::Request&, httplib::Response& res) {
        Reply(res, 200, json{{"ok", true}});
    });
    http.Post("/v1/players", [this](const httplib::Request& req, httplib::Response& res,
                                    const httplib::ContentReader& reader) {
        std::string body;
        if (!ReadWholeBody(req, reader, 4096, body, res)) return;
        AddPlayer(req, res, body);
    });
    http.Post("/v1/runs", [this](const httplib::Request& req, httplib::Response& res,
                                 const httplib::ContentReader& reader) {
        const size_t most = m_options.mostRunBytes;
        std::string body;
        // A body declared too large is refused before anything else is asked of it.
        if (DeclaredOver(req, most)) return (void)ReadWholeBody(req, reader, most, body, res);
        // Token and rate counts are settled before the body is read, so a request without a known
        // token does not make the board take in a whole run.
        const std::string token = BearerToken(req);
        const std::optional<Player> player =
            token.empty() ? std::nullopt : m_store.PlayerByToken(TokenHash(token));
        if (!player) {
            res.set_header("WWW-Authenticate", "Bearer");
            return Error(res, 401, "a run needs the player's token: Authorization: Bearer TOKEN");
        }
        // Two counts, since one address may hold several players and one player may use several
        // addresses. If the player's count is already over, the address is not counted.
        if (!Allowed("runs-by-player:" + std::to_string(player->id), m_options.runsPerWindow,
                     res) ||
            !Allowed("runs-by-address:" + req.remote_addr, m_options.runsPerWindow, res))
            return;
        if (!ReadWholeBody(req, reader, most, body, res)) return;
        SubmitRun(res, player->id, NameForLog(player->name), body);
    });
    http.Get("/v1/stages",
             [this](const httplib::Request&, httplib::Response& res) { Stages(res); });
    http.Get(R"(/v1/stages/([^/]+)/board)",
             [this](const httplib::Request& req, httplib::Response& res) { StageBoard(req, res); });
    http.Get(R"(/v1/runs/([0-9]+))",
             [this](const httplib::Request& req, httplib::Response& res) { Run(req, res); });
}

// Counts one event for who in the current fixed window and answers 429 when the limit is passed.
// Windows start at multiples of their length: with 600 seconds and a time of 1000000300, the
// window began at 1000000200 and Retry-After is 500. As windows do not slide, a client may use its
// full limit just before a boundary and again just after it.
bool BoardServer::Allowed(const std::string& who, int limit, httplib::Response& res)
{
    const int64_t seconds = m_options.windowSeconds, now = Now();
    const int64_t window = now / seconds * seconds;
    // Now and then, counts of windows gone are dropped.
    if (m_counted.fetch_add(1) % 256 == 255) m_store.ForgetCountsBefore(window);
    // The count is taken to include this event, so with a limit of 30 the 30th passes and the 31st
    // is refused.
    if (m_store.CountEvent(who, window) <= limit) return true;
    res.set_header("Retry-After", std::to_string(window + seconds - now));
    Error(res, 429,
          "at most " + std::to_string(limit) + " in " + std::to_string(seconds) + " s; try later");
    return false;
}

void BoardServer::AddPlayer(const httplib::Request& req, httplib::Response& res,
                            const std::string& body)
{
    // With exceptions turned off, malformed JSON gives a discarded value, which is not an object
    // and so fails the next test.
    const json j = json::parse(body, nullptr, false);
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string())
        return Error(res, 400, "the body must be JSON: {\"name\": \"...\"}");
    const std::string name = j["name"].get<std::string>();
    std::string why;
    if (!CheckPlayerName(name, why)) return Error(res, 422, why);
    // Counted only after the name has passed its check, so a mistyped name costs nothing. A name
    // that proves to be taken does count.
    if (!Allowed("players-by-address:" + req.remote_addr, m_options.playersPerWindow, res)) return;
    const std::string token = NewToken();
    if (token.empty()) return Error(res, 500, "the board has no random numbers");
    // The store gets the name as typed, the key that makes "Ann" and "ANN" the same player, and
    // only the hash of the token.
    if (!m_store.AddPlayer(name, NameKey(name), TokenHash(token)))
        return Error(res, 409, "the name " + name + " is taken");
    Log("player %s joined", NameForLog(name).c_str());
    // This answer is the one time the token is given out in the clear, so no cache may keep it.
    res.set_header("Cache-Control", "no-store");
    Reply(res, 201, json{{"name", name}, {"token", token}});
}

// Cheap checks of the claim come first, then the re-play by the game, and only a verified run
// reaches the store. The call lasts as long as the verification, and every outcome of it is logged
// with the time it took.
void BoardServer::SubmitRun(httplib::Response& res, int64_t player, const std::string& logName,
                            const std::string& body)
{
    RunClaim claim;
    if (!ReadRunClaim(body, claim))
        return Error(res, 422, "not a kept run: it needs a stage line and a frames line");
    // An unknown stage is turned away here, before it can take a place in the queue.
    if (!Stage(claim.stage))
        return Error(res, 422, "no stage with id " + Shown(claim.stage) + " on this board");
    // No future means the queue did not take the run; the client is told when to come back instead
    // of being kept waiting.
    std::optional<std::future<Verdict>> pending = m_queue.Submit(body);
    if (!pending) {
        res.set_header("Retry-After", std::to_string(m_queue.RetryAfter()));
        return Error(res, 503, "the board is busy verifying runs; try again later");
    }
    const auto start = std::chrono::steady_clock::now();
    // Blocks this connection's thread until the verdict is in, which is why the thread pool is
    // sized by workers plus queue. An exception stored in the future is rethrown here and reaches
    // the exception handler.
    const Verdict v = pending->get();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    const auto logged = [&](const char* what) {
        Log("run by %s for %s claiming %d: %s (%.2f s)%s%s", logName.c_str(),
            Shown(claim.stage).c_str(), claim.frames, what, took.count(), v.why.empty() ? "" : ": ",
            Shown(v.why, 300).c_str());
    };
    // Faults in the run are answered with 422 and the reason, so the player can act on them. A
    // failure to verify is a 500, as it says nothing about the run. Only Verified goes on past the
    // switch.
    switch (v.kind) {
        case Verdict::Refused:
            logged("refused");
            return Reply(res, 422,
                         json{{"error", "the re-play does not reach the goal on frame " +
                                            std::to_string(claim.frames) + ": " + v.why},
                              {"why", v.why},
                              {"frames", v.frames},
                              {"claimed", claim.frames}});
        case Verdict::UnknownStage:
            logged("unknown stage");
            return Error(res, 422, "no stage with id " + Shown(claim.stage) + " on this board");
        case Verdict::Damaged:
            logged("damaged");
            return Error(res, 422, "the run file is damaged: " + v.why);
        case Verdict::Failed:
            logged("not verified");
            return Error(res, 500, "the run could not be verified");
        case Verdict::Verified:
            break;
    }
    // The game's word is the time; it must be the one claimed and for the stage claimed.
    if (v.stage != claim.stage || v.frames != claim.frames || v.run.empty()) {
        logged("verified something else");
        return Error(res, 500, "the run could not be verified");
    }
    // What is stored is the run text from the verdict, not the body the client sent.
    const SubmitResult kept = m_store.SubmitRun(player, claim.stage, claim.frames, v.run);
    logged(kept.stored ? "ranked" : "verified, not faster");
    // A verified run that was not stored still gets its rank, but with 200 and no id, since there
    // is no new run to fetch. A stored one gets 201 and the id that /v1/runs/ID takes.
    if (!kept.stored)
        return Reply(res, 200,
                     json{{"stage", claim.stage},
                          {"frames", claim.frames},
                          {"rank", kept.rank},
                          {"stored", false}});
    Reply(res, 201,
          json{{"id", kept.run},
               {"stage", claim.stage},
               {"frames", claim.frames},
               {"rank", kept.rank}});
}

// Makes one store query per stage, for its first entry only. A stage without runs has best set to
// null.
void BoardServer::Stages(httplib::Response& res)
{
    json stages = json::array();
    for (const StageInfo& s : m_stages) {
        const std::vector<BoardEntry> top = m_store.Board(s.id, 0, 1);
        stages.push_back(
            json{{"stage", s.id},
                 {"number", s.number},
                 {"name", s.name},
                 {"best", top.empty() ? json(nullptr)
                                      : json{{"name", top[0].name}, {"frames", top[0].frames}}}});
    }
    Reply(res, 200, stages);
}

// Lists the first places of a stage, or with around those about one player. An unknown stage or a
// player without a time is a 404, a bad limit a 400.
void BoardServer::StageBoard(const httplib::Request& req, httplib::Response& res)
{
    const std::string stage = req.matches[1];
    if (!Stage(stage))
        return Error(res, 404, "no stage with id " + Shown(stage) + " on this board");
    int64_t limit = 10;
    if (req.has_param("limit") && !ReadNumber(req.get_param_value("limit"), 1, 100, limit))
        return Error(res, 400, "limit is a number from 1 to 100");
    int64_t offset = 0;
    if (req.has_param("around")) {
        const std::string name = req.get_param_value("around");
        // Looked up by key, so the name may be typed in any case. Rank 0 means the player has no
        // time here.
        const int64_t rank = m_store.RankOf(stage, NameKey(name));
        if (rank == 0) return Error(res, 404, Shown(name, 16) + " has no time on this stage");
        // Puts the player near the middle of the list. With limit 10, rank 50 gives offset 49 - 5
        // = 44, so places 45 to 54 are shown; rank 3 would give -3, which is raised to 0.
        offset = std::max<int64_t>(0, rank - 1 - limit / 2);
    }
    json entries = json::array();
    for (const BoardEntry& e : m_store.Board(stage, offset, limit))
        entries.push_back(
            json{{"rank", e.rank}, {"name", e.name}, {"frames", e.frames}, {"run", e.run}});
    Reply(res, 200, json{{"stage", stage}, {"entries", entries}});
}

void BoardServer::Run(const httplib::Request& req, httplib::Response& res)
{
    int64_t id = 0;
    // The route lets only digits through, so this fails just for 0 and for numbers too large for
    // int64_t. Both get the same 404 as an id that is not kept.
    if (!ReadNumber(req.matches[1], 1, INT64_MAX, id)) return Error(res, 404, "no such run");
    const std::optional<std::string> text = m_store.RunText(id);
    if (!text) return Error(res, 404, "no such run");
    res.status = 200;
    res.set_content(*text, "text/plain; charset=utf-8");
}

}  // namespace board
