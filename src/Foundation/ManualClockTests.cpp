#include "Foundation/ManualClock.h"
#include "Foundation/Task.h"
#include "support/MainLoop.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tessary {
namespace {

using namespace std::chrono_literals;
using testing::pumpUntil;

TEST(ManualClockTests, SleepersWakeInDeadlineOrderThenStartOrder)
{
    ManualClock clock;
    std::vector<std::string> woke;
    std::vector<Task<void>> tasks;
    auto sleeper = [&](std::string name, Clock::Duration duration) {
        tasks.push_back(spawn(mainExecutor(), [&clock, &woke, name, duration]() -> Async<void> {
            co_await clock.sleepFor(duration);
            woke.push_back(name);
        }));
    };
    sleeper("late", 3s);
    sleeper("early", 1s);
    sleeper("tie-first", 2s);
    sleeper("tie-second", 2s);
    pumpUntil([&] { return clock.sleeperCount() == 4; });

    clock.advance(2s);
    pumpUntil([&] { return woke.size() == 3; });
    EXPECT_EQ(woke, std::vector<std::string>({ "early", "tie-first", "tie-second" }));
    EXPECT_EQ(clock.sleeperCount(), 1u);

    clock.advance(999ms);
    testing::drainMainLoop();
    EXPECT_EQ(woke.size(), 3u) << "a sleeper must not wake before its deadline";
    clock.advance(1ms);
    pumpUntil([&] { return woke.size() == 4; });
    EXPECT_EQ(woke.back(), "late");
}

// A sleeper is found by its exact deadline, whatever else sleeps beside it.
TEST(ManualClockTests, ASleeperIsFoundByItsExactDeadline)
{
    ManualClock clock;
    std::vector<Task<void>> tasks;
    for (auto duration : { 1s, 3s }) {
        tasks.push_back(spawn(
            mainExecutor(), [&clock, duration]() -> Async<void> { co_await clock.sleepFor(duration); }));
    }
    pumpUntil([&] { return clock.sleeperCount() == 2; });
    auto start = clock.now();
    // A zero guard only reads the sleepers once: nothing here waits for real.
    EXPECT_FALSE(clock.waitForSleeperUntil(start + 2s, 0ms));
    EXPECT_FALSE(clock.waitForSleeperUntil(start + 3s - 1ms, 0ms));
    EXPECT_TRUE(clock.waitForSleeperUntil(start + 3s, 0ms));
    EXPECT_TRUE(clock.waitForSleeperUntil(start + 1s, 0ms));
    clock.advance(1s);
    pumpUntil([&] { return clock.sleeperCount() == 1; });
    EXPECT_FALSE(clock.waitForSleeperUntil(start + 1s, 0ms));
    clock.advance(2s);
    pumpUntil([&] { return clock.sleeperCount() == 0; });
}

TEST(ManualClockTests, NowAndWallTimeMoveTogether)
{
    ManualClock clock;
    auto start = clock.now();
    auto wallStart = clock.wallNow();
    clock.advance(1500ms);
    EXPECT_EQ(clock.now() - start, 1500ms);
    EXPECT_EQ(clock.wallNow() - wallStart, 1500ms);
}

TEST(ManualClockTests, ZeroSleepCompletesWithoutAdvancing)
{
    ManualClock clock;
    auto task = spawn(mainExecutor(), [&]() -> Async<void> { co_await clock.sleepFor(0s); });
    pumpUntil([&] { return task.isFinished(); });
    EXPECT_NO_THROW(task.get());
}

// A task can outlive the test's clock (an observation still sleeping when its test ends). Cancelling it
// afterwards must not reach into the freed clock; ASan reports it if it does.
TEST(ManualClockTests, ASleepCancelledAfterItsClockIsGoneTouchesNothing)
{
    auto clock = std::make_unique<ManualClock>();
    bool cancelled = false;
    auto task = spawn(mainExecutor(), [&clock, &cancelled]() -> Async<void> {
        try {
            co_await clock->sleepFor(5s);
        } catch (const CancellationError&) {
            cancelled = true;
            throw;
        }
    });
    pumpUntil([&] { return clock->sleeperCount() == 1; });
    clock.reset();
    task.cancel();
    testing::drainMainLoop();
    EXPECT_FALSE(cancelled) << "the wait left with its clock; nothing is there to cancel";
}

TEST(SteadyClockTests, ShortRealSleepCompletes)
{
    auto task = spawn(mainExecutor(), []() -> Async<void> { co_await SteadyClock::shared().sleepFor(1ms); });
    pumpUntil([&] { return task.isFinished(); });
    EXPECT_NO_THROW(task.get());
}

TEST(SteadyClockTests, CancelledRealSleepThrows)
{
    auto task = spawn(mainExecutor(), []() -> Async<void> { co_await SteadyClock::shared().sleepFor(1h); });
    testing::drainMainLoop();
    task.cancel();
    pumpUntil([&] { return task.isFinished(); });
    EXPECT_THROW(task.get(), CancellationError);
}

} // namespace
} // namespace tessary
