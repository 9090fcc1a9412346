#include "Inference/ThreadPool.h"

#include <algorithm>
#include <cblas.h>
#include <sched.h>

namespace tessary::inference {

namespace {

// About 25 µs of polling on a current x86 core (a pause lasts a few to a hundred cycles, depending on the
// processor): longer than the gaps between the loops of one decode step, short enough that a loaded machine
// loses little to threads waiting for work.
constexpr int spinRounds = 1 << 11;

constexpr std::uint64_t claimIndexMask = 0xffffffffu;

// A loop is cut into up to this many chunks per thread: the thread that claims the last one keeps the others
// waiting for at most an eighth of its share, while a claim costs one atomic step.
constexpr std::int64_t chunksPerThread = 8;

unsigned usableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return unsigned(std::max(1, CPU_COUNT(&set)));
    return std::max(1u, std::thread::hardware_concurrency());
}

void relax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

// Polls `ready` for a while; true as soon as it holds.
template <typename Ready> bool spinUntil(const Ready& ready)
{
    for (int round = 0; round < spinRounds; ++round) {
        if (ready())
            return true;
        relax();
    }
    return ready();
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
    m_stopping.store(true);
    {
        std::lock_guard lock(m_mutex);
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
    const std::int64_t most = chunksPerThread * size();
    const std::int64_t chunk = std::max<std::int64_t>({ 1, grain, (count + most - 1) / most });
    if (m_workers.empty() || chunk >= count) {
        body(0, count);
        return;
    }
    std::lock_guard call(m_callMutex);
    // At most chunksPerThread · size() chunks, so the count fits the claim word's half.
    const std::int64_t chunks = (count + chunk - 1) / chunk;
    m_job = Job { &body, count, chunk };
    m_chunksLeft.store(chunks, std::memory_order_relaxed);
    m_claim.store(std::uint64_t(chunks) << 32, std::memory_order_release);
    m_generation.fetch_add(1);
    if (m_sleepingWorkers.load() > 0) {
        {
            std::lock_guard lock(m_mutex);
        }
        m_wake.notify_all();
    }
    runChunks();
    waitUntilDone();
}

void ThreadPool::work()
{
    std::uint64_t seen = 0;
    for (;;) {
        waitForWork(seen);
        if (m_stopping.load())
            return;
        seen = m_generation.load();
        runChunks();
    }
}

// The sleeper count and the generation are both sequentially consistent: either the caller sees this worker
// counted as sleeping and wakes it, or the worker sees the new generation before it sleeps.
void ThreadPool::waitForWork(std::uint64_t seen)
{
    const auto ready = [&] { return m_stopping.load() || m_generation.load() != seen; };
    if (spinUntil(ready))
        return;
    std::unique_lock lock(m_mutex);
    m_sleepingWorkers.fetch_add(1);
    m_wake.wait(lock, ready);
    m_sleepingWorkers.fetch_sub(1);
}

void ThreadPool::waitUntilDone()
{
    const auto done = [&] { return m_chunksLeft.load() == 0; };
    if (spinUntil(done))
        return;
    std::unique_lock lock(m_mutex);
    m_callerSleeping.store(true);
    m_done.wait(lock, done);
    m_callerSleeping.store(false);
}

// A chunk is taken by advancing the claim word. The job is read only after a successful claim: the caller
// cannot replace it before that chunk is finished, and the claim's acquire sees the job the word belongs to.
void ThreadPool::runChunks()
{
    std::uint64_t claim = m_claim.load(std::memory_order_acquire);
    for (;;) {
        const std::uint64_t next = claim & claimIndexMask;
        if (next >= claim >> 32)
            return;
        if (!m_claim.compare_exchange_weak(
                claim, claim + 1, std::memory_order_acq_rel, std::memory_order_acquire))
            continue;
        const Job job = m_job;
        const std::int64_t begin = std::int64_t(next) * job.chunk;
        (*job.body)(begin, std::min(begin + job.chunk, job.count));
        finishChunk();
        claim = m_claim.load(std::memory_order_acquire);
    }
}

void ThreadPool::finishChunk()
{
    if (m_chunksLeft.fetch_sub(1) == 1 && m_callerSleeping.load()) {
        {
            std::lock_guard lock(m_mutex);
        }
        m_done.notify_all();
    }
}

} // namespace tessary::inference
