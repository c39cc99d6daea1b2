// The desktop's requests: one worker thread makes them in turn with cpp-httplib's client, so
// a slow or absent server costs the frames nothing.
#include <httplib.h>

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "platform/FwHttp.h"

namespace fw {

namespace {

// A request goes from m_waiting through the worker thread into m_done, where Poll collects it by
// id. m_mutex guards these fields; the worker holds it except while it waits for work or sends.
class Worker {
public:
    ~Worker() { Shutdown(); }

    uint64_t Start(FwHttpRequest request)
    {
        std::lock_guard lock(m_mutex);
        // Counting up before use makes the first id 1, so 0 is never given out.
        const uint64_t id = ++m_last;
        // After Shutdown a request is answered at once with a default answer, so a caller polling
        // for it isn't left waiting.
        if (m_stopped) {
            m_done[id] = {};
            return id;
        }
        m_waiting.push_back({id, std::move(request)});
        ++m_inFlight;
        // The thread starts with the first request; a run that makes none has no thread.
        if (!m_thread.joinable()) m_thread = std::thread([this] { Work(); });
        m_wake.notify_one();
        return id;
    }

    bool Poll(uint64_t id, FwHttpAnswer& answer)
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_done.find(id);
        // False covers a request still queued or on the wire, and an id already collected: each
        // answer is handed out once.
        if (it == m_done.end()) return false;
        answer = std::move(it->second);
        m_done.erase(it);
        return true;
    }

    int InFlight()
    {
        std::lock_guard lock(m_mutex);
        // Counts queued requests and the one being sent, but not finished answers waiting for
        // Poll.
        return m_inFlight;
    }

    void Shutdown()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopped = true;
            m_waiting.clear();
            // A request on the wire is cut off rather than waited for.
            if (m_client) m_client->stop();
            m_wake.notify_one();
        }
        // Joined after the lock is released, because the worker must take the mutex to see
        // m_stopped and return; holding it here would deadlock.
        if (m_thread.joinable()) m_thread.join();
    }

private:
    struct Job {
        uint64_t id;
        FwHttpRequest request;
    };

    void Work()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            // The condition is checked before sleeping and after each wake-up, so a notify sent
            // while the worker was busy isn't lost.
            m_wake.wait(lock, [this] { return m_stopped || !m_waiting.empty(); });
            if (m_stopped) return;
            Job job = std::move(m_waiting.front());
            m_waiting.pop_front();
            std::string origin, path;
            FwHttpAnswer answer;
            // A URL that can't be split skips the send but still gets a default answer, so its
            // caller's polling ends.
            if (FwSplitUrl(job.request.url, origin, path)) {
                httplib::Client client(origin);
                client.set_connection_timeout(3);
                client.set_read_timeout(20);
                client.set_write_timeout(10);
                // Set and cleared under the lock, so Shutdown can only stop a client that still
                // exists.
                m_client = &client;
                // Sending without the lock lets Start, Poll and InFlight return promptly however
                // slow the server is.
                lock.unlock();
                answer = Send(client, path, job.request);
                lock.lock();
                m_client = nullptr;
                // Once Shutdown has run, the answer is dropped, even a complete one.
                if (m_stopped) return;
            }
            m_done[job.id] = std::move(answer);
            --m_inFlight;
        }
    }

    static FwHttpAnswer Send(httplib::Client& client, const std::string& path,
                             const FwHttpRequest& r)
    {
        httplib::Request req;
        req.method = r.method;
        req.path = path;
        if (!r.bearer.empty()) req.set_header("Authorization", "Bearer " + r.bearer);
        if (!r.body.empty() || r.method == "POST") {
            req.body = r.body;
            req.set_header("Content-Type",
                           r.contentType.empty() ? "application/octet-stream" : r.contentType);
        }
        std::string body;
        bool tooLarge = false;
        const size_t most = r.mostBytes;
        req.content_receiver = [&](const char* data, size_t length, uint64_t, uint64_t) {
            // Checked before appending, so body never grows past the limit: with 8 bytes held and
            // a limit of 10, a piece of 3 ends the transfer.
            if (body.size() + length > most) {
                tooLarge = true;
                return false;
            }
            body.append(data, length);
            return true;
        };
        httplib::Response res;
        httplib::Error error = httplib::Error::Success;
        FwHttpAnswer answer;
        // An answer that is too large is given up whole, like a failed send, rather than passed on
        // cut short.
        if (!client.send(req, res, error) || tooLarge) return answer;
        answer.status = res.status;
        answer.body = std::move(body);
        if (res.has_header("Retry-After")) {
            const std::string after = res.get_header_value("Retry-After");
            char* end = nullptr;
            const long seconds = std::strtol(after.c_str(), &end, 10);
            // Takes only a plain number of seconds and caps it at a day: "120" gives 120, "90000"
            // gives 86400. The header's date form leaves retryAfter as it was.
            if (end != after.c_str() && *end == '\0' && seconds >= 0)
                answer.retryAfter = static_cast<int>(std::min(seconds, 86400L));
        }
        return answer;
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_waiting;
    std::map<uint64_t, FwHttpAnswer> m_done;
    std::thread m_thread;
    httplib::Client* m_client = nullptr;
    uint64_t m_last = 0;
    int m_inFlight = 0;
    bool m_stopped = false;
};

Worker& TheWorker()
{
    // Destroyed at program exit, which shuts the thread down even if FwHttpShutdown was not
    // called.
    static Worker worker;
    return worker;
}

}  // namespace

uint64_t FwHttpStart(FwHttpRequest request) { return TheWorker().Start(std::move(request)); }
bool FwHttpPoll(uint64_t id, FwHttpAnswer& answer) { return TheWorker().Poll(id, answer); }
int FwHttpInFlight() { return TheWorker().InFlight(); }
void FwHttpShutdown() { TheWorker().Shutdown(); }

}  // namespace fw
