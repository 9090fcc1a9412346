#include "Foundation/AsyncStream.h"
#include "Foundation/ManualClock.h"
#include "Foundation/Task.h"
#include "support/MainLoop.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace tessary {
namespace {

using namespace std::chrono_literals;
using testing::pumpUntil;
using testing::runOnMain;

// A small actor: operations enter its strand; `load` waits on the clock and re-checks its generation.
class CountingActor {
public:
    explicit CountingActor(Clock& clock)
        : clock_(clock)
    {
    }

    Async<bool> load()
    {
        return enter(executor_, [this]() -> Async<bool> {
            auto generation = ++generation_;
            co_await clock_.sleepFor(1s);
            co_return generation == generation_;
        });
    }

    Async<void> bump()
    {
        return enter(executor_, [this]() -> Async<void> {
            ++generation_;
            co_return;
        });
    }

    // Runs a critical section that would expose overlap between two operations of the actor.
    Async<void> exclusiveWork()
    {
        return enter(executor_, [this]() -> Async<void> {
            if (inside_.exchange(true)) {
                overlapped_ = true;
            }
            [[maybe_unused]] volatile int sink = 0;
            for (int spin = 0; spin < 20000; ++spin) {
                sink = spin;
            }
            inside_ = false;
            co_return;
        });
    }

    int generation() const { return generation_; }
    bool overlapped() const { return overlapped_; }

private:
    Clock& clock_;
    SerialExecutor executor_ { "test.counting-actor" };
    int generation_ = 0;
    std::atomic<bool> inside_ { false };
    std::atomic<bool> overlapped_ { false };
};

TEST(AsyncRuntime, ReentryAtAwaitLetsSecondOperationRunAndFirstSeesNewGeneration)
{
    ManualClock clock;
    CountingActor actor(clock);
    auto load = spawn(Runtime::shared().poolExecutor(), actor.load());
    ASSERT_TRUE(clock.waitForSleepers(1));

    auto bump = spawn(Runtime::shared().poolExecutor(), actor.bump());
    pumpUntil([&] { return bump.isFinished(); });
    EXPECT_EQ(actor.generation(), 2);
    EXPECT_FALSE(load.isFinished());

    clock.advance(1s);
    pumpUntil([&] { return load.isFinished(); });
    EXPECT_FALSE(load.get()) << "the first operation must see that its generation moved on";
}

TEST(AsyncRuntime, OperationWithoutInterleavingKeepsItsGeneration)
{
    ManualClock clock;
    CountingActor actor(clock);
    auto load = spawn(Runtime::shared().poolExecutor(), actor.load());
    ASSERT_TRUE(clock.waitForSleepers(1));
    clock.advance(1s);
    pumpUntil([&] { return load.isFinished(); });
    EXPECT_TRUE(load.get());
}

TEST(AsyncRuntime, OperationsOfOneActorNeverOverlap)
{
    ManualClock clock;
    CountingActor actor(clock);
    std::vector<Task<void>> tasks;
    for (int index = 0; index < 64; ++index) {
        tasks.push_back(spawn(Runtime::shared().poolExecutor(), actor.exclusiveWork()));
    }
    pumpUntil([&] {
        return std::all_of(
            tasks.begin(), tasks.end(), [](const Task<void>& task) { return task.isFinished(); });
    });
    EXPECT_FALSE(actor.overlapped());
}

TEST(AsyncRuntime, CancellingATaskWakesItsSleepWithCancellationError)
{
    ManualClock clock;
    std::atomic<bool> resumedNormally = false;
    auto task = spawn(Runtime::shared().poolExecutor(), [&]() -> Async<void> {
        co_await clock.sleepFor(10s);
        resumedNormally = true;
    });
    ASSERT_TRUE(clock.waitForSleepers(1));
    task.cancel();
    pumpUntil([&] { return task.isFinished(); });
    EXPECT_THROW(task.get(), CancellationError);
    EXPECT_FALSE(resumedNormally);
    EXPECT_EQ(clock.sleeperCount(), 0u);
}

TEST(AsyncRuntime, CancellationReachesWorkInsideAnActorAndPassesBackUnchanged)
{
    ManualClock clock;
    SerialExecutor actor("test.actor");
    auto task = spawn(mainExecutor(), [&]() -> Async<void> {
        co_await enter(actor, [&]() -> Async<void> { co_await clock.sleepFor(5s); });
    });
    pumpUntil([&] { return clock.sleeperCount() == 1; });
    task.cancel();
    pumpUntil([&] { return task.isFinished(); });
    EXPECT_THROW(task.get(), CancellationError);
}

TEST(AsyncRuntime, CheckCancellationThrowsOnceCancelled)
{
    ManualClock clock;
    std::atomic<int> checks = 0;
    auto task = spawn(mainExecutor(), [&]() -> Async<void> {
        co_await checkCancellation();
        ++checks;
        auto cancelled = co_await cancellationCheck();
        EXPECT_FALSE(cancelled());
        bool sleepCancelled = false;
        try {
            co_await clock.sleepFor(1s);
        } catch (const CancellationError&) {
            sleepCancelled = true;
        }
        EXPECT_TRUE(sleepCancelled);
        EXPECT_TRUE(cancelled());
        EXPECT_TRUE(co_await isCancelled());
        ++checks;
        co_await checkCancellation();
        ++checks;
    });
    pumpUntil([&] { return clock.sleeperCount() == 1; });
    task.cancel();
    pumpUntil([&] { return task.isFinished(); });
    EXPECT_THROW(task.get(), CancellationError);
    EXPECT_EQ(checks, 2);
}

TEST(AsyncRuntime, SleepAfterCancellationThrowsAtOnce)
{
    ManualClock clock;
    auto gate = std::make_shared<AsyncStream<int>>();
    auto task = spawn(mainExecutor(), [&]() -> Async<void> {
        try {
            co_await gate->next();
        } catch (const CancellationError&) {
        }
        co_await clock.sleepFor(1s);
    });
    testing::drainMainLoop();
    task.cancel();
    pumpUntil([&] { return task.isFinished(); });
    EXPECT_THROW(task.get(), CancellationError);
    EXPECT_EQ(clock.sleeperCount(), 0u);
}

TEST(AsyncRuntime, TaskValueDeliversResultToSeveralWaiters)
{
    ManualClock clock;
    auto producer = spawn(Runtime::shared().poolExecutor(), [&]() -> Async<std::string> {
        co_await clock.sleepFor(2s);
        co_return "done";
    });
    auto first
        = spawn(mainExecutor(), [producer]() -> Async<std::string> { co_return co_await producer.value(); });
    auto second
        = spawn(mainExecutor(), [producer]() -> Async<std::string> { co_return co_await producer.value(); });
    ASSERT_TRUE(clock.waitForSleepers(1));
    clock.advance(2s);
    pumpUntil([&] { return first.isFinished() && second.isFinished(); });
    EXPECT_EQ(first.get(), "done");
    EXPECT_EQ(second.get(), "done");
}

TEST(AsyncRuntime, ErrorsPassThroughEnterUnchanged)
{
    SerialExecutor actor("test.failing");
    auto result = runOnMain([&]() -> Async<std::string> {
        try {
            co_await enter(actor, []() -> Async<void> {
                throw std::out_of_range("no such take");
                co_return;
            });
        } catch (const std::out_of_range& error) {
            co_return error.what();
        }
        co_return "not thrown";
    });
    EXPECT_EQ(result, "no such take");
}

TEST(AsyncStreamTests, DeliversInOrderAndEndsWhenFinished)
{
    AsyncStream<int> stream;
    std::thread producer([stream] {
        for (int value = 1; value <= 100; ++value) {
            stream.send(value);
        }
        stream.finish();
    });
    auto received = runOnMain([stream]() -> Async<std::vector<int>> {
        std::vector<int> values;
        while (auto value = co_await stream.next()) {
            values.push_back(*value);
        }
        co_return values;
    });
    producer.join();
    ASSERT_EQ(received.size(), 100u);
    for (int index = 0; index < 100; ++index) {
        EXPECT_EQ(received[std::size_t(index)], index + 1);
    }
}

TEST(AsyncStreamTests, EventsSentAfterFinishAreDropped)
{
    AsyncStream<std::string> stream;
    stream.send("a");
    stream.finish();
    stream.send("b");
    auto received = runOnMain([stream]() -> Async<std::vector<std::string>> {
        std::vector<std::string> values;
        while (auto value = co_await stream.next()) {
            values.push_back(*value);
        }
        co_return values;
    });
    EXPECT_EQ(received, std::vector<std::string>({ "a" }));
}

TEST(AsyncStreamTests, CancelledWaiterLeavesStreamUsable)
{
    AsyncStream<int> stream;
    auto waiter = spawn(
        mainExecutor(), [stream]() -> Async<std::optional<int>> { co_return co_await stream.next(); });
    testing::drainMainLoop();
    waiter.cancel();
    pumpUntil([&] { return waiter.isFinished(); });
    EXPECT_THROW(waiter.get(), CancellationError);

    stream.send(7);
    auto next = runOnMain([stream]() -> Async<std::optional<int>> { co_return co_await stream.next(); });
    EXPECT_EQ(next, 7);
}

TEST(MainExecutorTests, OnMainResumesOnTheQtThread)
{
    SerialExecutor actor("test.hop");
    auto observed = runOnMain([&]() -> Async<std::vector<bool>> {
        std::vector<bool> onQtThread;
        co_await enter(actor, [&]() -> Async<void> {
            onQtThread.push_back(isMainThread());
            onQtThread.push_back(co_await onMain([] { return QThread::currentThread() == qApp->thread(); }));
        });
        onQtThread.push_back(isMainThread());
        co_return onQtThread;
    });
    EXPECT_EQ(observed, std::vector<bool>({ false, true, true }));
}

TEST(MainExecutorTests, JobsRunInPostingOrder)
{
    std::vector<int> order;
    std::vector<Task<void>> tasks;
    for (int index = 0; index < 10; ++index) {
        tasks.push_back(spawn(mainExecutor(), [&order, index] { order.push_back(index); }));
    }
    pumpUntil([&] { return tasks.back().isFinished(); });
    EXPECT_EQ(order, std::vector<int>({ 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 }));
}

} // namespace
} // namespace tessary
