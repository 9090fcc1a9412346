#include "Data/StoreWriteQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace tessary {
namespace {

TEST(StoreWriteQueue, RunsWritesOneAtATimeInTheOrderHandedIn)
{
    StoreWriteQueue queue(nullptr);
    std::mutex mutex;
    std::vector<int> order;
    std::atomic<int> running = 0;
    std::atomic<bool> overlapped = false;
    for (int i = 0; i < 50; ++i) {
        queue.submit([&, i] {
            overlapped = overlapped || running.fetch_add(1) != 0;
            std::lock_guard lock(mutex);
            order.push_back(i);
            running.fetch_sub(1);
        });
    }
    queue.waitUntilIdle();
    std::vector<int> expected(50);
    for (int i = 0; i < 50; ++i) {
        expected[std::size_t(i)] = i;
    }
    EXPECT_EQ(order, expected);
    EXPECT_FALSE(overlapped);
}

TEST(StoreWriteQueue, WaitReturnsOnlyAfterTheWriteInFlightAndTheOnesBehindIt)
{
    StoreWriteQueue queue(nullptr);
    std::latch release(1);
    std::atomic<bool> waiting = false;
    std::atomic<int> done = 0;
    queue.submit([&] {
        release.wait();
        ++done;
    });
    queue.submit([&] { ++done; });
    std::thread releaser([&] {
        waiting.wait(false);
        release.count_down();
    });
    waiting = true;
    waiting.notify_one();
    queue.waitUntilIdle();
    EXPECT_EQ(done, 2);
    releaser.join();
}

TEST(StoreWriteQueue, TheSharedCountCoversEveryQueueOfARun)
{
    auto shared = std::make_shared<PendingWrites>();
    std::atomic<int> done = 0;
    {
        StoreWriteQueue first(shared);
        StoreWriteQueue second(shared);
        std::latch release(1);
        first.submit([&] {
            release.wait();
            ++done;
        });
        second.submit([&] { ++done; });
        std::thread releaser([&] { release.count_down(); });
        shared->waitUntilNone();
        EXPECT_EQ(done, 2);
        releaser.join();
    }
}

TEST(StoreWriteQueue, AThrowingWriteDoesNotStopTheQueue)
{
    StoreWriteQueue queue(nullptr);
    std::atomic<bool> ranAfter = false;
    queue.submit([] { throw std::runtime_error("disk gone"); });
    queue.submit([&] { ranAfter = true; });
    queue.waitUntilIdle();
    EXPECT_TRUE(ranAfter);
}

TEST(StoreWriteQueue, DestructionWaitsForTheWritesInFlight)
{
    std::atomic<int> done = 0;
    {
        StoreWriteQueue queue(nullptr);
        for (int i = 0; i < 5; ++i) {
            queue.submit([&] { ++done; });
        }
    }
    EXPECT_EQ(done, 5);
}

} // namespace
} // namespace tessary
