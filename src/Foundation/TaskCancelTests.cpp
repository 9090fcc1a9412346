#include "Foundation/ManualClock.h"
#include "Foundation/Runtime.h"
#include "Foundation/SerialExecutor.h"
#include "Foundation/Task.h"
#include "support/MainLoop.h"

#include <boost/asio/post.hpp>
#include <boost/asio/this_coro.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <utility>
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

// Runs f now, or after `hops` further main-loop jobs, so that it lands at a chosen point of the queue.
void onMainAfter(int hops, std::function<void()> f)
{
    if (hops == 0) {
        f();
        return;
    }
    boost::asio::post(
        mainExecutor(), [hops, f = std::move(f)]() mutable { onMainAfter(hops - 1, std::move(f)); });
}

// The caller's cancellation is handed on to the nested work's executor. Landing it at every point around the
// moment the nested work returns, the hand-off must never outlive what it points into (AddressSanitizer
// fails this test otherwise), and the work's result still comes back.
TEST(TaskCancelTest, CancellingACallerAsItsNestedWorkReturnsIsHarmless)
{
    for (int hops = 0; hops < 8; ++hops) {
        SCOPED_TRACE(hops);
        Task<void> task;
        std::optional<int> received;
        task = spawn(mainExecutor(), [&]() -> Async<void> {
            received = co_await onMain([&] {
                onMainAfter(hops, [&] { task.cancel(); });
                return 7;
            });
        });
        testing::pumpUntil([&] { return task.isFinished(); });
        testing::drainMainLoop();
        EXPECT_EQ(received, 7);
    }
}

// The same on pool threads: many callers, each cancelled by its own nested work as that work returns, on an
// actor's strand and on the bare pool.
TEST(TaskCancelTest, CancellingPoolCallersAsTheirNestedWorkReturnsKeepsTheirResults)
{
    constexpr int callerCount = 64;
    SerialExecutor actor("test.actor");
    const std::pair<const char*, boost::asio::any_io_executor> targets[] = {
        { "actor", actor.executor() },
        { "pool", Runtime::shared().poolExecutor() },
    };
    for (const auto& [name, target] : targets) {
        SCOPED_TRACE(name);
        ManualClock clock;
        std::vector<Task<int>> callers(callerCount);
        for (int i = 0; i < callerCount; ++i) {
            callers[i] = spawn(Runtime::shared().poolExecutor(), [&, i, target]() -> Async<int> {
                co_await clock.sleepFor(1s);
                co_return co_await runOn(target, [&, i] {
                    callers[i].cancel();
                    return i;
                });
            });
        }
        ASSERT_TRUE(clock.waitForSleepers(callerCount));
        clock.advance(1s);
        testing::pumpUntil([&] {
            return std::all_of(
                callers.begin(), callers.end(), [](const auto& caller) { return caller.isFinished(); });
        });
        for (int i = 0; i < callerCount; ++i) {
            EXPECT_EQ(callers[i].get(), i);
        }
    }
}

} // namespace
} // namespace tessary
