#include "Foundation/Logger.h"
#include "Pill/PillControllerHarness.h"
#include "Platform/Session/LogindMockBuses.h"
#include "Platform/Session/LogindSystemSession.h"
#include "Shell/FakeLifecycleServices.h"
#include "Shell/SystemLifecycleObservers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace tessary {
namespace {

using Blocks = FakeLifecycleServices::Blocks;
using Buses = testing::LogindMockBuses;

// The observers on the D-Bus session layer, with logind and the screen saver scripted on private buses.
class SystemLifecycleDBusTest : public PillControllerHarness {
protected:
    SystemLifecycleDBusTest()
    {
        fake.clock = &clock;
        testing::pumpUntil([&] { return session.holdsSleepDelay(); });
    }

    bool waitForBlocks(const Blocks& wanted)
    {
        return testing::pumpUntil([&] { return fake.blocks == wanted; });
    }

    long finishes() const { return std::count(commands.begin(), commands.end(), "finishDictation"); }

    ScopedLogCapture log;
    Buses buses;
    platform::LogindSystemSession session { buses.system.connection(), buses.desktop.connection(),
        Buses::sessionID };
    FakeLifecycleServices fake;
    std::shared_ptr<LifecycleServices> services = fake.bind();
    SystemLifecycleObservers observers { session, state, QPointer(pill.get()), services };
};

TEST_F(SystemLifecycleDBusTest, SleepDuringARecordingFinishesItBlocksUntilWakeAndReleasesTheDelay)
{
    enter(PillState::rec);
    ASSERT_TRUE(buses.holdsInhibitor("sleep"));
    buses.emitManagerSignal("PrepareForSleep", true);
    ASSERT_TRUE(waitForBlocks({ "sleep" }));
    EXPECT_EQ(finishes(), 1);
    EXPECT_EQ(pill->state(), PillState::stt);
    EXPECT_TRUE(log->contains("finishing the live take \u2014 the system interrupted it (PrepareForSleep)"));
    EXPECT_TRUE(testing::pumpUntil([&] { return !buses.holdsInhibitor("sleep"); }));

    buses.emitManagerSignal("PrepareForSleep", false);
    EXPECT_TRUE(waitForBlocks({}));
    EXPECT_TRUE(testing::pumpUntil([&] { return fake.called("checkNotices"); }));
    EXPECT_TRUE(testing::pumpUntil([&] { return buses.holdsInhibitor("sleep"); }));
}

TEST_F(SystemLifecycleDBusTest, LockFromLogindAndTheScreenSaverIsOneLockAndAnInactiveSessionBlocks)
{
    enter(PillState::lock);
    buses.lockSession(true);
    buses.emitScreenSaverActive(true);
    ASSERT_TRUE(waitForBlocks({ "lock" }));
    buses.setSessionActive(false);
    ASSERT_TRUE(waitForBlocks({ "lock", "session" }));
    EXPECT_EQ(std::count(fake.calls.begin(), fake.calls.end(), "block lock"), 1);
    EXPECT_EQ(finishes(), 1);
    EXPECT_EQ(log->count("(screenIsLocked)"), 1u);

    buses.emitScreenSaverActive(false);
    ASSERT_TRUE(waitForBlocks({ "session" }));
    EXPECT_FALSE(fake.called("recheckPermissions"));
    buses.setSessionActive(true);
    ASSERT_TRUE(waitForBlocks({}));
    EXPECT_TRUE(fake.called("recheckPermissions"));
}

} // namespace
} // namespace tessary
