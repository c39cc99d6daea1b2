#pragma once
// A fixed number of threads that verify runs, and a bounded line of runs waiting for them: a
// run that finds the line full is turned away at once (the server answers 503) instead of
// holding a connection while the line grows.

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "board/GameVerifier.h"

namespace board {

class VerifyQueue {
public:
    VerifyQueue(const GameVerifier& verifier, int workers, int waiting);
    ~VerifyQueue();

    // Nothing when the line is full.
    std::optional<std::future<Verdict>> Submit(std::string runText);
    // Seconds until a run sent now would likely find room.
    int RetryAfter() const;

private:
    void Work();

    const GameVerifier& m_verifier;
    size_t m_most;  // runs that may wait while every worker is busy
    size_t m_busy = 0;
    int m_workers;
    mutable std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<std::packaged_task<Verdict()>> m_line;
    bool m_stopping = false;
    double m_seconds = 1;  // a check's time, averaged
    std::vector<std::thread> m_threads;
};

}  // namespace board
