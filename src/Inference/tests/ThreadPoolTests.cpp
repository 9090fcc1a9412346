#include "Inference/ThreadPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace tessary::inference {
namespace {

TEST(ThreadPool, CoversEveryIndexExactlyOnce)
{
    ThreadPool pool(4);
    EXPECT_EQ(pool.size(), 4u);
    for (const std::int64_t count : { 0, 1, 3, 17, 1000 }) {
        std::vector<std::atomic<int>> hits(static_cast<std::size_t>(count));
        pool.parallelFor(count, 1, [&](std::int64_t begin, std::int64_t end) {
            for (std::int64_t i = begin; i < end; ++i)
                ++hits[std::size_t(i)];
        });
        for (std::int64_t i = 0; i < count; ++i)
            ASSERT_EQ(hits[std::size_t(i)], 1) << "index " << i << " of " << count;
    }
}

// Back-to-back loops, as in a decode step: each call returns only after every chunk of its own loop has run,
// whether the workers were still polling or the caller had to sleep on a chunk slower than its polling.
TEST(ThreadPool, EveryChunkHasRunWhenTheCallReturns)
{
    ThreadPool pool(4);
    std::vector<int> written(64, -1);
    for (int round = 0; round < 2000; ++round) {
        const std::int64_t count = 8 + round % 57;
        const bool slowChunk = round % 500 == 0;
        pool.parallelFor(count, 1, [&](std::int64_t begin, std::int64_t end) {
            if (slowChunk && begin == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            for (std::int64_t i = begin; i < end; ++i)
                written[std::size_t(i)] = round;
        });
        for (std::int64_t i = 0; i < count; ++i)
            ASSERT_EQ(written[std::size_t(i)], round) << "index " << i << " of round " << round;
    }
}

TEST(ThreadPool, ChunksAreNoSmallerThanTheGrain)
{
    ThreadPool pool(3);
    std::atomic<std::int64_t> smallest { 1000 };
    pool.parallelFor(100, 30, [&](std::int64_t begin, std::int64_t end) {
        if (end < 100)
            smallest = std::min<std::int64_t>(smallest, end - begin);
    });
    EXPECT_GE(smallest, 30);
}

TEST(ThreadPool, CallsFromSeveralThreadsAreServedOneAfterAnother)
{
    ThreadPool pool(3);
    std::atomic<std::int64_t> total { 0 };
    std::vector<std::thread> callers;
    for (int c = 0; c < 4; ++c) {
        callers.emplace_back([&] {
            for (int round = 0; round < 20; ++round) {
                pool.parallelFor(64, 1, [&](std::int64_t begin, std::int64_t end) { total += end - begin; });
            }
        });
    }
    for (auto& caller : callers)
        caller.join();
    EXPECT_EQ(total, 4 * 20 * 64);
}

TEST(ThreadPool, ASingleThreadPoolRunsOnTheCaller)
{
    ThreadPool pool(1);
    const auto caller = std::this_thread::get_id();
    bool onCaller = false;
    pool.parallelFor(
        10, 1, [&](std::int64_t, std::int64_t) { onCaller = std::this_thread::get_id() == caller; });
    EXPECT_TRUE(onCaller);
}

} // namespace
} // namespace tessary::inference
