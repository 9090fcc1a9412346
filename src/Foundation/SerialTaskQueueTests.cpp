#include "Foundation/ManualClock.h"
#include "Foundation/SerialTaskQueue.h"
#include "support/MainLoop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessary {
namespace {

using namespace std::chrono_literals;
using testing::pumpUntil;

TEST(SerialTaskQueueTests, RunsInEnqueueOrderEvenWhenTheFirstSuspendsLong)
{
    ManualClock clock;
    SerialTaskQueue queue;
    std::vector<std::string> events;
    queue.enqueue([&]() -> Async<void> {
        events.push_back("first started");
        co_await clock.sleepFor(60s);
        events.push_back("first finished");
    });
    queue.enqueue([&]() -> Async<void> {
        events.push_back("second");
        co_return;
    });
    queue.enqueue([&]() -> Async<void> {
        events.push_back("third");
        co_return;
    });
    pumpUntil([&] { return clock.sleeperCount() == 1; });
    testing::drainMainLoop();
    EXPECT_EQ(events, std::vector<std::string>({ "first started" }));

    clock.advance(60s);
    pumpUntil([&] { return events.size() == 4; });
    EXPECT_EQ(events, std::vector<std::string>({ "first started", "first finished", "second", "third" }));
}

TEST(SerialTaskQueueTests, EnqueueFromInsideAnOperationAppendsBehindWaitingOnes)
{
    SerialTaskQueue queue;
    std::vector<std::string> events;
    queue.enqueue([&]() -> Async<void> {
        events.push_back("outer");
        queue.enqueue([&]() -> Async<void> {
            events.push_back("inner");
            co_return;
        });
        events.push_back("outer after enqueue");
        co_return;
    });
    queue.enqueue([&]() -> Async<void> {
        events.push_back("waiting");
        co_return;
    });
    pumpUntil([&] { return events.size() == 4; });
    EXPECT_EQ(events, std::vector<std::string>({ "outer", "outer after enqueue", "waiting", "inner" }));
}

TEST(SerialTaskQueueTests, EnqueueAfterIdleStartsOnTheNextMainTurn)
{
    SerialTaskQueue queue;
    int runs = 0;
    queue.enqueue([&]() -> Async<void> {
        ++runs;
        co_return;
    });
    pumpUntil([&] { return runs == 1; });
    testing::drainMainLoop();

    queue.enqueue([&]() -> Async<void> {
        ++runs;
        co_return;
    });
    EXPECT_EQ(runs, 1) << "enqueue never runs the operation inside the call";
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 2);
}

} // namespace
} // namespace tessary
