// The scope gate hands a scope to its waiters in the order they came; other scopes never wait.
#include "Delivery/ScopeGate.h"
#include "Foundation/Task.h"
#include "support/MainLoop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessary {
namespace {

TEST(ScopeGate, ReleasesPassTheScopeToTheOldestWaiterAndOtherScopesDoNotWait)
{
    ScopeGate gate;
    std::vector<std::string> order;
    testing::runOnMain([&]() -> Async<void> { co_await gate.acquire("qwen2b-a"); });
    auto waiter = [&](std::string name) {
        return spawn(mainExecutor(), [&gate, &order, name]() -> Async<void> {
            co_await gate.acquire("qwen2b-a");
            order.push_back(name);
        });
    };
    auto first = waiter("A");
    auto second = waiter("B");
    testing::drainMainLoop();
    auto other = spawn(mainExecutor(), [&]() -> Async<void> { co_await gate.acquire("qwen4b-b"); });
    testing::pumpUntil([&] { return other.isFinished(); });
    EXPECT_TRUE(order.empty()) << "the held scope keeps its waiters waiting";

    gate.release("qwen2b-a");
    testing::pumpUntil([&] { return first.isFinished(); });
    testing::drainMainLoop();
    EXPECT_EQ(order, std::vector<std::string> { "A" }) << "one release resumes one waiter";
    auto late = spawn(mainExecutor(), [&]() -> Async<void> {
        co_await gate.acquire("qwen2b-a");
        order.push_back("late");
    });
    gate.release("qwen2b-a");
    testing::pumpUntil([&] { return second.isFinished(); });
    testing::drainMainLoop();
    EXPECT_EQ(order, (std::vector<std::string> { "A", "B" })) << "a newcomer queues behind the older waiter";
    gate.release("qwen2b-a");
    testing::pumpUntil([&] { return late.isFinished(); });
    EXPECT_EQ(order.back(), "late");
    gate.release("qwen2b-a");
    gate.release("qwen4b-b");
}

} // namespace
} // namespace tessary
