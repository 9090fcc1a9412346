#include "Polish/EngineLock.h"
#include "support/MainLoop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessary {
namespace {

using testing::drainMainLoop;
using testing::pumpUntil;

// Takes the lock, notes its name and holds the lock until released by the test.
Task<void> engineLockHolder(EngineLock& lock, std::vector<std::string>& order, std::string name)
{
    return spawn(mainExecutor(), [&lock, &order, name]() -> Async<void> {
        co_await lock.acquire();
        order.push_back(name);
    });
}

TEST(EngineLock, HandsOverToTheOldestWaiterFirst)
{
    EngineLock lock;
    std::vector<std::string> order;
    auto first = engineLockHolder(lock, order, "first");
    auto second = engineLockHolder(lock, order, "second");
    auto third = engineLockHolder(lock, order, "third");
    pumpUntil([&] { return first.isFinished() && lock.waiterCount() == 2; });
    EXPECT_EQ(order, std::vector<std::string> { "first" });

    lock.release();
    pumpUntil([&] { return second.isFinished(); });
    EXPECT_EQ(order, (std::vector<std::string> { "first", "second" }));
    EXPECT_TRUE(lock.isBusy());
    EXPECT_EQ(lock.waiterCount(), 1u);

    lock.release();
    pumpUntil([&] { return third.isFinished(); });
    EXPECT_EQ(order, (std::vector<std::string> { "first", "second", "third" }));
    lock.release();
    EXPECT_FALSE(lock.isBusy());
    EXPECT_EQ(lock.grantCount(), 3u);
}

TEST(EngineLock, ACancelledWaiterKeepsItsPlace)
{
    EngineLock lock;
    std::vector<std::string> order;
    auto holder = engineLockHolder(lock, order, "holder");
    auto cancelled = engineLockHolder(lock, order, "cancelled");
    auto later = engineLockHolder(lock, order, "later");
    pumpUntil([&] { return lock.waiterCount() == 2; });
    cancelled.cancel();
    drainMainLoop();
    EXPECT_FALSE(cancelled.isFinished());
    EXPECT_EQ(lock.waiterCount(), 2u);

    lock.release();
    pumpUntil([&] { return cancelled.isFinished(); });
    EXPECT_EQ(cancelled.error(), nullptr);
    EXPECT_EQ(order, (std::vector<std::string> { "holder", "cancelled" }));
    EXPECT_FALSE(later.isFinished());
    lock.release();
    pumpUntil([&] { return later.isFinished(); });
    lock.release();
    EXPECT_FALSE(lock.isBusy());
}

TEST(EngineLock, AHeldGuardReleasesOnEveryWayOut)
{
    EngineLock lock;
    auto failing = spawn(mainExecutor(), [&lock]() -> Async<void> {
        co_await lock.acquire();
        EngineLock::Held held(lock);
        throw std::runtime_error("step failed");
    });
    pumpUntil([&] { return failing.isFinished(); });
    EXPECT_NE(failing.error(), nullptr);
    EXPECT_FALSE(lock.isBusy());
}

} // namespace
} // namespace tessary
