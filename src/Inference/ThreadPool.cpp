#include "Inference/ThreadPool.h"

#include <algorithm>
#include <cblas.h>
#include <sched.h>

namespace tessary::inference {

namespace {

unsigned usableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return unsigned(std::max(1, CPU_COUNT(&set)));
    return std::max(1u, std::thread::hardware_concurrency());
}

} // namespace

ThreadPool::ThreadPool(unsigned threads)
{
    const unsigned total = threads == 0 ? usableCores() : threads;
    openblas_set_num_threads(int(total));
    for (unsigned i = 1; i < total; ++i)
        m_workers.emplace_back([this] { work(); });
}

ThreadPool::~ThreadPool()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    for (auto& worker : m_workers)
        worker.join();
}

ThreadPool& ThreadPool::shared()
{
    static ThreadPool pool;
    return pool;
}

void ThreadPool::parallelFor(std::int64_t count, std::int64_t grain,
    const std::function<void(std::int64_t begin, std::int64_t end)>& body)
{
    if (count <= 0)
        return;
    const std::int64_t chunk = std::max<std::int64_t>({ 1, grain, (count + 4 * size() - 1) / (4 * size()) });
    if (m_workers.empty() || chunk >= count) {
        body(0, count);
        return;
    }
    std::lock_guard call(m_callMutex);
    {
        std::lock_guard lock(m_mutex);
        m_body = &body;
        m_count = count;
        m_chunk = chunk;
        m_nextChunk = 0;
        m_chunksLeft = (count + chunk - 1) / chunk;
        ++m_generation;
    }
    m_wake.notify_all();
    runChunks();
    std::unique_lock lock(m_mutex);
    m_done.wait(lock, [this] { return m_chunksLeft == 0; });
    m_body = nullptr;
}

void ThreadPool::work()
{
    std::uint64_t seen = 0;
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [&] { return m_stopping || m_generation != seen; });
            if (m_stopping)
                return;
            seen = m_generation;
        }
        runChunks();
    }
}

void ThreadPool::runChunks()
{
    for (;;) {
        std::int64_t begin;
        std::int64_t end;
        const std::function<void(std::int64_t, std::int64_t)>* body;
        {
            std::lock_guard lock(m_mutex);
            if (!m_body || m_nextChunk * m_chunk >= m_count)
                return;
            begin = m_nextChunk++ * m_chunk;
            end = std::min(begin + m_chunk, m_count);
            body = m_body;
        }
        (*body)(begin, end);
        std::lock_guard lock(m_mutex);
        if (--m_chunksLeft == 0)
            m_done.notify_all();
    }
}

} // namespace tessary::inference
