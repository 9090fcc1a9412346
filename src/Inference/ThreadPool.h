#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tessary::inference {

// A fixed set of worker threads that split loops. `parallelFor` blocks its caller, which takes part in the
// work, until every chunk is done. OpenBLAS is set to the same number of threads and is only ever called
// outside `parallelFor`, so the two never run at once and the cores are never oversubscribed.
//
// A decode step runs a few hundred short loops back to back, so waking sleeping workers would cost about as
// much as the loops themselves: chunks are claimed without a lock, and idle workers (and a caller waiting for
// the last chunks) spin briefly before they go to sleep on a condition variable.
class ThreadPool {
public:
    // `threads` counts the caller too; 0 means one per core this process may run on.
    explicit ThreadPool(unsigned threads = 0);
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    unsigned size() const { return unsigned(m_workers.size()) + 1; }

    // Calls body(begin, end) over [0, count) in chunks of at least `grain` items. Calls from several threads
    // at once are served one after another.
    void parallelFor(std::int64_t count, std::int64_t grain,
        const std::function<void(std::int64_t begin, std::int64_t end)>& body);

    // The process-wide pool, sized to the cores.
    static ThreadPool& shared();

private:
    static constexpr std::size_t cacheLine = 64;

    // The loop being run; written by the caller before it publishes the claim word, read by a thread only
    // after it has claimed a chunk, so never while the caller may change it.
    struct Job {
        const std::function<void(std::int64_t, std::int64_t)>* body = nullptr;
        std::int64_t count = 0;
        std::int64_t chunk = 1;
    };

    void work();
    void waitForWork(std::uint64_t seen);
    void waitUntilDone();
    void runChunks();
    void finishChunk();

    std::vector<std::thread> m_workers;
    std::mutex m_callMutex;
    Job m_job;
    // The claim word, the count of unfinished chunks and the generation each start a cache line of their own:
    // threads claiming chunks, a caller polling for the last one and idle workers polling for the next loop
    // would otherwise take the same line from one another. The claim word holds the chunk count in its high
    // 32 bits and the next chunk to hand out in the low ones.
    alignas(cacheLine) std::atomic<std::uint64_t> m_claim { 0 };
    alignas(cacheLine) std::atomic<std::int64_t> m_chunksLeft { 0 };
    std::atomic<bool> m_callerSleeping { false };
    alignas(cacheLine) std::atomic<std::uint64_t> m_generation { 0 };
    std::atomic<bool> m_stopping { false };
    std::atomic<int> m_sleepingWorkers { 0 };
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
};

} // namespace tessary::inference
