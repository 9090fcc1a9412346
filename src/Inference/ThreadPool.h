#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tessary::inference {

// A fixed set of worker threads that split loops. `parallelFor` blocks its caller, which takes part in the
// work, until every chunk is done. OpenBLAS is set to the same number of threads and is only ever called
// outside `parallelFor`, so the two never run at once and the cores are never oversubscribed.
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
    void work();
    void runChunks();

    std::vector<std::thread> m_workers;
    std::mutex m_callMutex;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    const std::function<void(std::int64_t, std::int64_t)>* m_body = nullptr;
    std::int64_t m_count = 0;
    std::int64_t m_chunk = 1;
    std::int64_t m_nextChunk = 0;
    std::int64_t m_chunksLeft = 0;
    std::uint64_t m_generation = 0;
    bool m_stopping = false;
};

} // namespace tessary::inference
