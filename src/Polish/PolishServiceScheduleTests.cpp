#include "Polish/PolishPath.h"
#include "Polish/PolishServiceFixture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace tessary {
namespace {

using namespace std::chrono_literals;
using testing::drainMainLoop;
using testing::pumpUntil;
using testing::runOnMain;
using ScheduledModes = std::vector<std::string>;

class PolishServiceScheduleTest : public testing::PolishServiceFixture {
protected:
    PolishServiceScheduleTest()
    {
        installTier("qwen4b");
        makeService();
    }

    void waitForScheduleEnd()
    {
        pumpUntil([&] { return !service->hasBackgroundWarmTask(); });
    }

    // The schedule sleeps on the test clock.
    void waitForSleepingSchedule()
    {
        pumpUntil([&] { return clock->sleeperCount() == 1; });
    }
};

TEST_F(PolishServiceScheduleTest, WarmsThePrimaryModeFirstThenTheRestOneLockHoldEach)
{
    service->prepareModesInBackground("casual", true);
    EXPECT_EQ(service->backgroundModeOrder(),
        (ScheduledModes { "casual", "general", "formal", "selectionPolish" }));
    EXPECT_TRUE(service->hasBackgroundWarmTask());
    waitForScheduleEnd();

    EXPECT_EQ(preparedInLog(), (ScheduledModes { "casual", "general", "formal", "selectionPolish" }));
    EXPECT_EQ(service->preparedModes(),
        (std::set<std::string> { "casual", "general", "formal", "selectionPolish" }));
    EXPECT_TRUE(service->activeTierResidentHint());
    EXPECT_FALSE(service->backgroundModesWarming());
    EXPECT_EQ(service->engineLock().grantCount(), 4u);
    EXPECT_EQ(runtime->loads().size(), 1u);
}

TEST_F(PolishServiceScheduleTest, PassesOverAModeARunPrepared)
{
    ASSERT_EQ(process("a take of a few words").path, PolishPath::modelRan);
    ASSERT_EQ(service->preparedModes(), std::set<std::string> { "general" });
    auto grants = service->engineLock().grantCount();
    service->prepareModesInBackground("formal", true);
    waitForScheduleEnd();

    EXPECT_EQ(preparedInLog(), (ScheduledModes { "formal", "casual", "selectionPolish" }));
    EXPECT_EQ(service->engineLock().grantCount(), grants + 3);
}

TEST_F(PolishServiceScheduleTest, PassesOverAModePreparedWhileItWarms)
{
    tokenizers->holdLoads();
    service->prepareModesInBackground("casual", true);
    pumpUntil([&] { return tokenizers->startedLoads() == 1; });
    // A take's warm-up of "formal" queues behind the schedule's first step and runs before its second.
    auto warmUp = spawn(mainExecutor(),
        [self = service]() -> Async<bool> { co_return co_await self->warmActiveTier("formal", false); });
    pumpUntil([&] { return service->engineLock().waiterCount() == 1; });
    tokenizers->releaseLoads();
    waitForScheduleEnd();
    pumpUntil([&] { return warmUp.isFinished(); });

    EXPECT_TRUE(warmUp.get());
    EXPECT_EQ(preparedInLog(), (ScheduledModes { "casual", "formal", "general", "selectionPolish" }));
    EXPECT_EQ(service->preparedModes(),
        (std::set<std::string> { "casual", "general", "formal", "selectionPolish" }));
    EXPECT_EQ(service->engineLock().grantCount(), 4u);
}

TEST_F(PolishServiceScheduleTest, WithoutDictationModesOnlyTheSelectionModeIsWarmed)
{
    service->prepareModesInBackground("casual", false);
    EXPECT_EQ(service->backgroundModeOrder(), ScheduledModes { "selectionPolish" });
    waitForScheduleEnd();
    EXPECT_EQ(preparedInLog(), ScheduledModes { "selectionPolish" });
    EXPECT_EQ(service->preparedModes(), std::set<std::string> { "selectionPolish" });
}

TEST_F(PolishServiceScheduleTest, ARunDuringTheSleepKeepsWarmingAwayForThirtySeconds)
{
    service->prepareModesInBackground("casual", true);
    service->scheduleBackgroundModes(10s);
    waitForSleepingSchedule();
    ASSERT_EQ(process("a take of a few words").path, PolishPath::modelRan);
    EXPECT_TRUE(service->hasBackgroundWarmTask());
    waitForSleepingSchedule();

    clock->advance(29s);
    drainMainLoop();
    EXPECT_EQ(preparedInLog(), ScheduledModes {});
    EXPECT_EQ(service->preparedModes(), std::set<std::string> { "general" });

    clock->advance(1s);
    waitForScheduleEnd();
    EXPECT_EQ(preparedInLog(), (ScheduledModes { "casual", "formal", "selectionPolish" }));
}

TEST_F(PolishServiceScheduleTest, ARunDuringAStepWaitsForItThenPushesTheRestBack)
{
    tokenizers->holdLoads();
    service->prepareModesInBackground("casual", true);
    pumpUntil([&] { return tokenizers->startedLoads() == 1; });
    EXPECT_TRUE(service->backgroundModesWarming());
    // The schedule holds the lock for its first step when the run arrives.
    auto run = startProcess("a take of a few words");
    pumpUntil([&] { return service->engineLock().waiterCount() == 1; });
    tokenizers->releaseLoads();
    pumpUntil([&] { return run.isFinished(); });
    EXPECT_EQ(run.get().path, PolishPath::modelRan);
    EXPECT_EQ(preparedInLog(), ScheduledModes { "casual" });
    EXPECT_EQ(service->preparedModes(), (std::set<std::string> { "casual", "general" }));
    EXPECT_TRUE(service->hasBackgroundWarmTask());
    EXPECT_FALSE(service->backgroundModesWarming());

    waitForSleepingSchedule();
    clock->advance(29s);
    drainMainLoop();
    EXPECT_EQ(preparedInLog(), ScheduledModes { "casual" });
    clock->advance(1s);
    waitForScheduleEnd();
    EXPECT_EQ(preparedInLog(), (ScheduledModes { "casual", "formal", "selectionPolish" }));
}

TEST_F(PolishServiceScheduleTest, AnOldScheduleEndingLateLeavesTheNewOneAlone)
{
    tokenizers->holdLoads();
    service->prepareModesInBackground("casual", true);
    pumpUntil([&] { return tokenizers->startedLoads() == 1; });
    ASSERT_TRUE(service->backgroundModesWarming());
    service->scheduleBackgroundModes(5s);
    EXPECT_FALSE(service->backgroundModesWarming());
    waitForSleepingSchedule();
    tokenizers->releaseLoads();
    // The first schedule's step ends, and with it that schedule.
    pumpUntil([&] { return service->preparedModes().contains("casual") && !service->engineLock().isBusy(); });
    drainMainLoop();
    EXPECT_TRUE(service->hasBackgroundWarmTask());
    EXPECT_FALSE(service->backgroundModesWarming());
    EXPECT_EQ(preparedInLog(), ScheduledModes { "casual" });

    waitForSleepingSchedule();
    clock->advance(5s);
    waitForScheduleEnd();
    EXPECT_EQ(preparedInLog(), (ScheduledModes { "casual", "general", "formal", "selectionPolish" }));
}

TEST_F(PolishServiceScheduleTest, AFailedWarmUpEndsTheSchedule)
{
    runtime->failNextLoad("weights unreadable");
    service->prepareModesInBackground("casual", true);
    waitForScheduleEnd();
    EXPECT_EQ(preparedInLog(), ScheduledModes {});
    EXPECT_TRUE(service->preparedModes().empty());
    EXPECT_EQ(
        logs->count("polish: warm FAILED tier=qwen4b: Cleanup model load failed: ", LogLevel::error), 1u);
    EXPECT_EQ(service->engineLock().grantCount(), 1u);
}

TEST_F(PolishServiceScheduleTest, ASleepingScheduleEndsWithTheService)
{
    service->prepareModesInBackground("casual", true);
    service->scheduleBackgroundModes(10s);
    waitForSleepingSchedule();
    service.reset();
    pumpUntil([&] { return clock->sleeperCount() == 0; });
    clock->advance(10s);
    drainMainLoop();
    EXPECT_EQ(preparedInLog(), ScheduledModes {});
}

} // namespace
} // namespace tessary
