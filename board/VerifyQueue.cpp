/*
 * Worker threads take packaged checks from the line, and the sender waits on a future for the
 * verdict. Submit, RetryAfter and Work share the line, the busy count and the average check time
 * under m_mutex, while the checks themselves run outside it.
 */
#include "board/VerifyQueue.h"

#include <chrono>
#include <cmath>

namespace board {

VerifyQueue::VerifyQueue(const GameVerifier& verifier, int workers, int waiting)
    : m_verifier(verifier),
      m_most(static_cast<size_t>(std::max(waiting, 0))),
      m_workers(std::max(workers, 1))
{
    for (int i = 0; i < m_workers; ++i) m_threads.emplace_back([this] { Work(); });
}

// Workers leave only once the line is empty, so accepted runs are still verified and their futures
// filled before the joins return.
VerifyQueue::~VerifyQueue()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_ready.notify_all();
    for (std::thread& t : m_threads) t.join();
}

std::optional<std::future<Verdict>> VerifyQueue::Submit(std::string runText)
{
    std::packaged_task<Verdict()> task([this, text = std::move(runText)] {
        const auto start = std::chrono::steady_clock::now();
        Verdict v = m_verifier.Verify(text);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        std::lock_guard lock(m_mutex);
        // A moving average: from 1 s, a check of 6 s gives 0.8 + 1.2 = 2 s.
        m_seconds = 0.8 * m_seconds + 0.2 * took.count();
        return v;
    });
    std::future<Verdict> verdict = task.get_future();
    {
        std::lock_guard lock(m_mutex);
        // Room for a run is a worker free, or a place in the line.
        if (m_line.size() + m_busy >= m_most + static_cast<size_t>(m_workers)) return std::nullopt;
        m_line.push_back(std::move(task));
    }
    m_ready.notify_one();
    return verdict;
}

int VerifyQueue::RetryAfter() const
{
    std::lock_guard lock(m_mutex);
    // With 2 workers, 3 runs waiting, 2 busy and 1 s a check, 2.5 rounds up to 3.
    const double wait = m_seconds * static_cast<double>(m_line.size() + m_busy) / m_workers;
    return std::max(1, static_cast<int>(std::ceil(wait)));
}

void VerifyQueue::Work()
{
    for (;;) {
        std::packaged_task<Verdict()> task;
        {
            std::unique_lock lock(m_mutex);
            m_ready.wait(lock, [this] { return m_stopping || !m_line.empty(); });
            if (m_line.empty()) return;
            task = std::move(m_line.front());
            m_line.pop_front();
            ++m_busy;
        }
        // Run without the lock, because the task takes m_mutex itself at its end.
        task();
        std::lock_guard lock(m_mutex);
        --m_busy;
    }
}

}  // namespace board
