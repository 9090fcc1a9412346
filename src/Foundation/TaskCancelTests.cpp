#include "Foundation/ManualClock.h"
#include "Foundation/Runtime.h"
#include "Foundation/Task.h"
#include "support/MainLoop.h"

#include <boost/asio/post.hpp>
#include <boost/asio/this_coro.hpp>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <vector>

namespace tessary {
namespace {

using namespace std::chrono_literals;

// These tests run under AddressSanitizer, which fails them when the dropped task's state is touched later.
TEST(TaskCancelTest, CancellingAFinishedTaskAndDroppingItIsHarmless)
{
    auto task = spawn(mainExecutor(), []() -> Async<void> { co_return; });
    testing::pumpUntil([&] { return task.isFinished(); });
    task.cancel();
    task = {};
    testing::drainMainLoop();
    EXPECT_FALSE(task.isValid());
}

// The wake-up of the sleep is queued before or after the cancellation; either way the task ends by itself
// and the dropped handle leaves nothing behind.
TEST(TaskCancelTest, CancellingATaskWhoseLastStepIsQueuedAndDroppingItIsHarmless)
{
    for (bool cancelFirst : { false, true }) {
        SCOPED_TRACE(cancelFirst ? "cancel first" : "wake first");
        ManualClock clock;
        bool resumed = false;
        auto task = spawn(mainExecutor(), [&]() -> Async<void> {
            co_await clock.sleepFor(1s);
            resumed = true;
        });
        testing::drainMainLoop();
        if (cancelFirst) {
            task.cancel();
            clock.advance(1s);
        } else {
            clock.advance(1s);
            task.cancel();
        }
        task = {};
        testing::drainMainLoop();
        EXPECT_TRUE(resumed);
        EXPECT_EQ(clock.sleeperCount(), 0u);
    }
}

TEST(TaskCancelTest, CancellingASleepingTaskStillWakesIt)
{
    ManualClock clock;
    bool cancelled = false;
    auto task = spawn(mainExecutor(), [&]() -> Async<void> {
        try {
            co_await clock.sleepFor(1h);
        } catch (const CancellationError&) {
            cancelled = true;
        }
    });
    testing::drainMainLoop();
    task.cancel();
    task = {};
    testing::pumpUntil([&] { return cancelled; });
    EXPECT_EQ(clock.sleeperCount(), 0u);
}

// A task on the bare pool may take each step on another thread; its cancellation still lands between two
// steps, never beside one (ThreadSanitizer sees the task's cancellation state written and read at once
// otherwise).
TEST(TaskCancelTest, CancellingBusyPoolTasksLandsBetweenTheirSteps)
{
    constexpr int taskCount = 8;
    std::atomic<int> stopped = 0;
    std::vector<Task<void>> tasks;
    for (int i = 0; i < taskCount; ++i) {
        tasks.push_back(spawn(Runtime::shared().poolExecutor(), [&]() -> Async<void> {
            auto executor = co_await boost::asio::this_coro::executor;
            for (;;) {
                auto cancellation = co_await boost::asio::this_coro::cancellation_state;
                if (cancellation.cancelled() != boost::asio::cancellation_type::none) {
                    break;
                }
                co_await boost::asio::post(executor, boost::asio::use_awaitable);
            }
            ++stopped;
        }));
    }
    for (const auto& task : tasks) {
        task.cancel();
    }
    testing::pumpUntil([&] { return stopped == taskCount; });
    EXPECT_EQ(stopped, taskCount);
}

} // namespace
} // namespace tessary
