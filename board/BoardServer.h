#pragma once
// The board's HTTP API (/v1), over a store and a verifying queue. Everything that must
// outlive a server process is in the store; a request is answered only after what it changed
// is committed.

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "board/BoardOptions.h"
#include "board/BoardStore.h"
#include "board/GameVerifier.h"
#include "board/VerifyQueue.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace board {

class BoardServer {
public:
    BoardServer(const BoardOptions& options, BoardStore& store, const GameVerifier& verifier,
                std::vector<StageInfo> stages);
    ~BoardServer();
    // Binds; the port it answers on (useful with port 0), or -1.
    int Bind();
    // Answers until Stop.
    void Run();
    void Stop();

private:
    void Routes();
    void AddPlayer(const httplib::Request& req, httplib::Response& res, const std::string& body);
    void SubmitRun(httplib::Response& res, int64_t player, const std::string& logName,
                   const std::string& body);
    void Stages(httplib::Response& res);
    void StageBoard(const httplib::Request& req, httplib::Response& res);
    void Run(const httplib::Request& req, httplib::Response& res);
    // False (with the 429 answered) when `who` is over `limit` in this window.
    bool Allowed(const std::string& who, int limit, httplib::Response& res);
    const StageInfo* Stage(const std::string& id) const;

    BoardOptions m_options;
    BoardStore& m_store;
    VerifyQueue m_queue;
    std::vector<StageInfo> m_stages;
    std::map<std::string, size_t> m_stageById;
    std::unique_ptr<httplib::Server> m_http;
    std::atomic<unsigned> m_counted{0};  // rate counts made by this process
};

}  // namespace board
