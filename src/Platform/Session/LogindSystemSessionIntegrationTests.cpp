#include "Platform/Session/LogindMockBuses.h"
#include "Platform/Session/LogindSystemSession.h"
#include "support/MainLoop.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace tessary::platform {
namespace {

using Buses = testing::LogindMockBuses;

class LogindSystemSessionTest : public ::testing::Test {
protected:
    LogindSystemSessionTest()
    {
        session->addHandler([this](SessionEvent event) { events.push_back(event); });
        testing::pumpUntil([&] { return session->holdsSleepDelay() && session->holdsShutdownDelay(); });
    }

    bool waitForEvents(std::size_t count)
    {
        return testing::pumpUntil([&] { return events.size() >= count; });
    }

    Buses buses;
    std::unique_ptr<LogindSystemSession> session = std::make_unique<LogindSystemSession>(
        buses.system.connection(), buses.desktop.connection(), Buses::sessionID);
    std::vector<SessionEvent> events;
};

TEST_F(LogindSystemSessionTest, SleepIsReportedUnderADelayThatIsReleasedAndTakenAgainAfterWake)
{
    EXPECT_EQ(session->sessionPath(), Buses::sessionPath);
    EXPECT_TRUE(buses.holdsInhibitor("sleep"));
    EXPECT_TRUE(buses.holdsInhibitor("shutdown"));

    buses.emitManagerSignal("PrepareForSleep", true);
    ASSERT_TRUE(waitForEvents(1));
    EXPECT_EQ(events, std::vector<SessionEvent> { SessionEvent::willSleep });
    EXPECT_TRUE(buses.holdsInhibitor("sleep"));
    session->releaseSleepDelay();
    EXPECT_TRUE(testing::pumpUntil([&] { return !buses.holdsInhibitor("sleep"); }));
    EXPECT_TRUE(buses.holdsInhibitor("shutdown"));

    buses.emitManagerSignal("PrepareForSleep", false);
    ASSERT_TRUE(waitForEvents(2));
    EXPECT_EQ(events.back(), SessionEvent::didWake);
    EXPECT_TRUE(
        testing::pumpUntil([&] { return session->holdsSleepDelay() && buses.holdsInhibitor("sleep"); }));
}

TEST_F(LogindSystemSessionTest, ALockSeenByLogindAndTheScreenSaverIsOneChange)
{
    buses.lockSession(true);
    ASSERT_TRUE(waitForEvents(1));
    buses.emitScreenSaverActive(true);
    // Unlocked through the screen saver alone, then through logind as well: again one change.
    buses.emitScreenSaverActive(false);
    ASSERT_TRUE(waitForEvents(2));
    buses.lockSession(false);
    buses.emitManagerSignal("PrepareForShutdown", true);
    ASSERT_TRUE(waitForEvents(3));
    EXPECT_EQ(events,
        (std::vector<SessionEvent> {
            SessionEvent::screenLocked, SessionEvent::screenUnlocked, SessionEvent::shutdownRequested }));
}

TEST_F(LogindSystemSessionTest, TheSessionsActivePropertyReportsUserSwitches)
{
    buses.setSessionActive(true);
    buses.setSessionActive(false);
    ASSERT_TRUE(waitForEvents(1));
    buses.setSessionActive(false);
    buses.setSessionActive(true);
    ASSERT_TRUE(waitForEvents(2));
    buses.emitManagerSignal("PrepareForShutdown", false);
    buses.emitManagerSignal("PrepareForSleep", true);
    ASSERT_TRUE(waitForEvents(3));
    EXPECT_EQ(events,
        (std::vector<SessionEvent> {
            SessionEvent::sessionResigned, SessionEvent::sessionBecameActive, SessionEvent::willSleep }));
}

TEST_F(LogindSystemSessionTest, WithoutASessionIDTheSessionOfThisProcessIsWatched)
{
    Buses::call(buses.system, Buses::managerPath, Buses::mockInterface, "AddMethod",
        { Buses::manager, QStringLiteral("GetSessionByPID"), QStringLiteral("u"), QStringLiteral("o"),
            QStringLiteral("ret = '/org/freedesktop/login1/session/c1'") });
    auto saved = qgetenv("XDG_SESSION_ID");
    qunsetenv("XDG_SESSION_ID");
    LogindSystemSession ownSession(buses.system.connection(), buses.desktop.connection());
    if (!saved.isNull()) {
        qputenv("XDG_SESSION_ID", saved);
    }
    EXPECT_EQ(ownSession.sessionPath(), Buses::sessionPath);
    std::vector<SessionEvent> seen;
    ownSession.addHandler([&](SessionEvent event) { seen.push_back(event); });
    buses.lockSession(true);
    EXPECT_TRUE(testing::pumpUntil([&] { return !seen.empty(); }));
    EXPECT_EQ(seen, std::vector<SessionEvent> { SessionEvent::screenLocked });
}

} // namespace
} // namespace tessary::platform
