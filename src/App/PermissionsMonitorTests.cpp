#include "App/PermissionsMonitor.h"
#include "Foundation/ManualClock.h"
#include "Platform/Accessibility/FakeAccessibilityClient.h"
#include "Platform/Accessibility/FakeAccessibilityStatusWatch.h"
#include "Platform/Audio/FakeAudioPlatform.h"
#include "Platform/Workspace/FakeDesktopSettings.h"
#include "support/MainLoop.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <atomic>

namespace tessary {
namespace {

using namespace std::chrono_literals;
using platform::MicrophoneAuthorization;

// Forwards to the fake and notes whether the authorisation was read on the main thread.
class MainThreadNotingAudio final : public platform::AudioPlatform {
public:
    platform::MicrophoneAuthorization authorization() override
    {
        if (isMainThread()) {
            readOnMain = true;
        }
        ++reads;
        return fake.authorization();
    }
    Async<bool> requestAuthorization() override { return fake.requestAuthorization(); }
    std::vector<platform::AudioDeviceInfo> devices() override { return fake.devices(); }
    std::optional<platform::AudioDeviceInfo> device(platform::AudioDeviceID id) override
    {
        return fake.device(id);
    }
    std::optional<platform::AudioDeviceID> defaultInputDevice() override { return fake.defaultInputDevice(); }
    platform::AudioObservation observeRoute(std::function<void(platform::AudioRouteChange)> changed) override
    {
        return fake.observeRoute(std::move(changed));
    }
    std::shared_ptr<platform::AudioInputGraph> makeInputGraph() override { return fake.makeInputGraph(); }

    platform::FakeAudioPlatform fake;
    std::atomic<bool> readOnMain { false };
    std::atomic<int> reads { 0 };
};

struct MonitorFixture : ::testing::Test {
    MainThreadNotingAudio audio;
    platform::FakeAccessibilityClient accessibility;
    platform::FakeAccessibilityStatusWatch statusWatch;
    platform::FakeDesktopSettings settings;
    ManualClock clock;
    std::unique_ptr<PermissionsMonitor> monitor;
    std::unique_ptr<QSignalSpy> heartbeats;
    std::unique_ptr<QSignalSpy> publishes;

    void start()
    {
        monitor = std::make_unique<PermissionsMonitor>(audio, accessibility, statusWatch, settings, clock);
        heartbeats = std::make_unique<QSignalSpy>(monitor.get(), &PermissionsMonitor::heartbeat);
        publishes
            = std::make_unique<QSignalSpy>(monitor.get(), &PermissionsMonitor::missingPermissionsChanged);
        settle();
    }

    // A check still reading the microphone reads this fixture's audio: it must be back before the fixture
    // goes.
    void TearDown() override
    {
        if (monitor) {
            // Checks queued on the main loop start first, so that each one is counted while it reads.
            testing::drainMainLoop();
            testing::pumpUntil([&] { return monitor->refreshesPending() == 0; });
        }
    }

    // Runs until every check has come back and the polling sleeps again.
    void settle()
    {
        testing::pumpUntil([&] { return monitor->refreshesPending() == 0 && clock.sleeperCount() > 0; });
        testing::drainMainLoop();
        testing::pumpUntil([&] { return monitor->refreshesPending() == 0; });
    }

    void advance(Clock::Duration duration)
    {
        clock.advance(duration);
        settle();
    }

    // An accessibility change notice; returns once its debounce sleeps beside the polling.
    void notice()
    {
        statusWatch.notify();
        testing::drainMainLoop();
        testing::pumpUntil([&] { return clock.sleeperCount() == 2; });
    }

    // Advances one second at a time and answers how many heartbeats came.
    int heartbeatsOver(int seconds)
    {
        auto before = heartbeats->count();
        for (int second = 0; second < seconds; ++second) {
            advance(1s);
        }
        return int(heartbeats->count() - before);
    }
};

TEST_F(MonitorFixture, NothingMissingPollsEveryFiveSecondsWithoutPublishing)
{
    start();
    EXPECT_TRUE(monitor->missingPermissions().empty());
    EXPECT_EQ(publishes->count(), 0);
    EXPECT_EQ(monitor->pollingInterval(), 5s);
    EXPECT_EQ(heartbeatsOver(4), 0);
    EXPECT_EQ(heartbeatsOver(1), 1);
    EXPECT_EQ(heartbeatsOver(10), 2);
    EXPECT_EQ(publishes->count(), 0);
    EXPECT_FALSE(audio.readOnMain);
}

TEST_F(MonitorFixture, MissingSetsSelectTheInterval)
{
    struct Case {
        const char* name;
        MicrophoneAuthorization microphone;
        bool trusted;
        std::set<Permission> missing;
    };
    const std::vector<Case> cases = {
        { "both granted", MicrophoneAuthorization::authorized, true, {} },
        { "no input", MicrophoneAuthorization::noInput, true, { Permission::microphone } },
        { "denied", MicrophoneAuthorization::denied, true, { Permission::microphone } },
        { "not trusted", MicrophoneAuthorization::authorized, false, { Permission::accessibility } },
        { "neither", MicrophoneAuthorization::notDetermined, false,
            { Permission::microphone, Permission::accessibility } },
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        audio.fake.setAuthorization(testCase.microphone);
        accessibility.trusted = testCase.trusted;
        start();
        EXPECT_EQ(monitor->missingPermissions(), testCase.missing);
        EXPECT_EQ(publishes->count(), testCase.missing.empty() ? 0 : 1);
        EXPECT_EQ(monitor->pollingInterval(), testCase.missing.empty() ? 5s : 1s);
        monitor.reset();
    }
}

TEST_F(MonitorFixture, ARevokedMicrophonePollsFastThenSlowWithoutPublishingAgain)
{
    start();
    audio.fake.setAuthorization(MicrophoneAuthorization::denied);
    EXPECT_EQ(heartbeatsOver(5), 1);
    EXPECT_EQ(monitor->missingPermissions(), std::set<Permission> { Permission::microphone });
    EXPECT_EQ(publishes->count(), 1);
    EXPECT_EQ(monitor->missingStreak(), 1);

    EXPECT_EQ(heartbeatsOver(118), 118);
    EXPECT_EQ(monitor->missingStreak(), 119);
    EXPECT_EQ(monitor->pollingInterval(), 1s);

    EXPECT_EQ(heartbeatsOver(1), 1);
    EXPECT_EQ(monitor->missingStreak(), 120);
    EXPECT_EQ(monitor->pollingInterval(), 3s);
    EXPECT_EQ(heartbeatsOver(2), 0);
    EXPECT_EQ(heartbeatsOver(1), 1);
    EXPECT_EQ(heartbeatsOver(3), 1);
    EXPECT_EQ(publishes->count(), 1);
}

TEST_F(MonitorFixture, AGrantReturnsToTheIdleInterval)
{
    audio.fake.setAuthorization(MicrophoneAuthorization::denied);
    start();
    audio.fake.setAuthorization(MicrophoneAuthorization::authorized);
    EXPECT_EQ(heartbeatsOver(1), 1);
    EXPECT_TRUE(monitor->missingPermissions().empty());
    EXPECT_EQ(publishes->count(), 2);
    EXPECT_EQ(monitor->missingStreak(), 0);
    EXPECT_EQ(heartbeatsOver(4), 0);
    EXPECT_EQ(heartbeatsOver(1), 1);
}

TEST_F(MonitorFixture, ANoticeBurstRefreshesOnceHalfASecondAfterTheLast)
{
    accessibility.trusted = false;
    start();
    heartbeatsOver(30);
    ASSERT_EQ(monitor->missingStreak(), 31);
    // The next poll is due in 1 s; the notices come 0.2 s apart before it.
    accessibility.trusted = true;
    auto before = heartbeats->count();
    notice();
    advance(200ms);
    notice();
    advance(200ms);
    notice();
    advance(499ms);
    EXPECT_EQ(heartbeats->count() - before, 0);
    advance(1ms);
    EXPECT_EQ(heartbeats->count() - before, 1);
    EXPECT_TRUE(monitor->missingPermissions().empty());
    EXPECT_EQ(monitor->missingStreak(), 0);
    EXPECT_EQ(monitor->pollingInterval(), 5s);
    // The fast poll that was due is gone: the next check comes 5 s after this one.
    advance(4999ms);
    EXPECT_EQ(heartbeats->count() - before, 1);
    advance(1ms);
    EXPECT_EQ(heartbeats->count() - before, 2);
}

TEST_F(MonitorFixture, ANoticeResetsTheStreakOfAGrantStillMissing)
{
    accessibility.trusted = false;
    start();
    heartbeatsOver(130);
    ASSERT_EQ(monitor->pollingInterval(), 3s);
    notice();
    auto before = heartbeats->count();
    advance(500ms);
    EXPECT_EQ(heartbeats->count() - before, 1);
    EXPECT_EQ(monitor->missingStreak(), 1);
    EXPECT_EQ(monitor->pollingInterval(), 1s);
    EXPECT_EQ(heartbeatsOver(1), 1);
}

TEST_F(MonitorFixture, ActivationResetsTheStreakAndChecksAtOnce)
{
    accessibility.trusted = false;
    start();
    heartbeatsOver(125);
    ASSERT_EQ(monitor->pollingInterval(), 3s);
    auto before = heartbeats->count();
    monitor->handleApplicationActivated();
    settle();
    EXPECT_EQ(heartbeats->count() - before, 1);
    EXPECT_EQ(monitor->missingStreak(), 1);
    EXPECT_EQ(monitor->pollingInterval(), 1s);
    EXPECT_EQ(heartbeatsOver(1), 1);
}

TEST_F(MonitorFixture, OpeningSettingsAsksForTrustOnlyForAccessibility)
{
    start();
    monitor->openSettings(Permission::microphone);
    EXPECT_EQ(accessibility.trustRequests, 0u);
    monitor->openSettings(Permission::accessibility);
    EXPECT_EQ(accessibility.trustRequests, 1u);
    EXPECT_EQ(settings.opened,
        (std::vector {
            platform::DesktopSettingsPane::microphone, platform::DesktopSettingsPane::accessibility }));
}

TEST_F(MonitorFixture, RequestingAccessAsksTheMatchingService)
{
    start();
    testing::runOnMain([&]() -> Async<void> { co_await monitor->requestAccess(Permission::microphone); });
    EXPECT_EQ(audio.fake.requestCount(), 1);
    EXPECT_EQ(accessibility.trustRequests, 0u);
    testing::runOnMain([&]() -> Async<void> { co_await monitor->requestAccess(Permission::accessibility); });
    EXPECT_EQ(accessibility.trustRequests, 1u);
    EXPECT_EQ(audio.fake.requestCount(), 1);
}

TEST_F(MonitorFixture, ADestroyedMonitorStopsItsTimers)
{
    accessibility.trusted = false;
    start();
    statusWatch.notify();
    monitor.reset();
    clock.advance(5s);
    testing::drainMainLoop();
    statusWatch.notify();
    testing::drainMainLoop();
    EXPECT_TRUE(testing::pumpUntil([&] { return clock.sleeperCount() == 0; }));
}

// At quit the monitor and its clock go in one step, before the main loop runs the timers the monitor had
// just started; those must not touch the clock (AddressSanitizer reports it).
TEST_F(MonitorFixture, TimersStartedJustBeforeTheMonitorAndItsClockAreGoneNeverRun)
{
    accessibility.trusted = false;
    auto ownClock = std::make_unique<ManualClock>();
    auto own = std::make_unique<PermissionsMonitor>(audio, accessibility, statusWatch, settings, *ownClock);
    // The first check is back (it reads this fixture's audio) and its polling sleeps on the clock.
    testing::pumpUntil([&] { return own->refreshesPending() == 0 && ownClock->sleeperCount() > 0; });
    statusWatch.notify();
    own.reset();
    ownClock.reset();
    testing::drainMainLoop();
    SUCCEED();
}

// The first check is queued on the main loop when the monitor is made; a monitor gone before it ran leaves it
// nothing to read (AddressSanitizer reports a check that still reaches the monitor).
TEST_F(MonitorFixture, AMonitorGoneBeforeItsFirstCheckRanReadsNothing)
{
    auto own = std::make_unique<PermissionsMonitor>(audio, accessibility, statusWatch, settings, clock);
    own.reset();
    testing::drainMainLoop();
    EXPECT_EQ(audio.reads, 0);
    EXPECT_EQ(clock.sleeperCount(), 0u);
}

} // namespace
} // namespace tessary
