#include "Foundation/Logger.h"
#include "Pill/PillControllerHarness.h"
#include "Platform/Session/FakeSystemSession.h"
#include "Shell/FakeLifecycleServices.h"
#include "Shell/SystemLifecycleObservers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace tessary {
namespace {

using platform::SessionEvent;
using Blocks = FakeLifecycleServices::Blocks;

class SystemLifecycleObserversTest : public PillControllerHarness {
protected:
    SystemLifecycleObserversTest() { fake.clock = &clock; }

    void send(SessionEvent event)
    {
        session.send(event);
        settle();
    }

    ScopedLogCapture log;
    platform::FakeSystemSession session;
    FakeLifecycleServices fake;
    std::shared_ptr<LifecycleServices> services = fake.bind();
    std::unique_ptr<SystemLifecycleObservers> observers
        = std::make_unique<SystemLifecycleObservers>(session, state, QPointer(pill.get()), services);
};

struct EventCase {
    const char* name;
    SessionEvent event;
    // The log's name of an interruption; none for a return.
    const char* interruption;
    Blocks before;
    Blocks after;
    bool warmsPolish;
    bool catchesUp;
};

const Blocks allBlocks { "sleep", "session", "lock" };

const EventCase eventCases[] = {
    { "sleep", SessionEvent::willSleep, "PrepareForSleep", {}, { "sleep" }, false, false },
    { "switchAway", SessionEvent::sessionResigned, "SessionInactive", {}, { "session" }, false, false },
    { "lock", SessionEvent::screenLocked, "screenIsLocked", {}, { "lock" }, false, false },
    { "unlock", SessionEvent::screenUnlocked, nullptr, allBlocks, { "sleep", "session" }, true, false },
    { "wake", SessionEvent::didWake, nullptr, allBlocks, { "session", "lock" }, true, true },
    { "switchBack", SessionEvent::sessionBecameActive, nullptr, allBlocks, { "sleep", "lock" }, true, true },
};

struct PillCase {
    const char* name;
    PillState state;
};

const PillCase pillCases[] = {
    { "rest", PillState::micro },
    { "rec", PillState::rec },
    { "lock", PillState::lock },
    { "stt", PillState::stt },
    { "polish", PillState::polish },
    { "cancel", PillState::cancel },
};

class SystemLifecycleEventTest : public SystemLifecycleObserversTest,
                                 public ::testing::WithParamInterface<std::tuple<EventCase, PillCase>> { };

TEST_P(SystemLifecycleEventTest, FinishesOnlyARecordingTakeAndMovesTheBlocks)
{
    const auto& [given, pillCase] = GetParam();
    state.setPolishEnabled(true);
    state.setDefaultStyle(WritingStyle::formal);
    fake.blocks = given.before;
    enter(pillCase.state);

    send(given.event);

    bool recording = pillCase.state == PillState::rec || pillCase.state == PillState::lock;
    bool finishes = recording && given.interruption;
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "finishDictation"), finishes ? 1 : 0);
    EXPECT_EQ(pill->state(), finishes ? PillState::stt : pillCase.state);
    auto line = std::string("finishing the live take \u2014 the system interrupted it (")
        + (given.interruption ? given.interruption : "") + ")";
    EXPECT_EQ(log->count(line, LogLevel::info), finishes ? 1u : 0u);
    EXPECT_EQ(log->count("finishing the live take"), finishes ? 1u : 0u);
    EXPECT_EQ(fake.blocks, given.after);
    EXPECT_EQ(session.sleepDelayReleases, given.event == SessionEvent::willSleep ? 1 : 0);

    using Modes = std::vector<std::optional<std::string>>;
    EXPECT_EQ(fake.warmModes, given.warmsPolish ? Modes { "formal" } : Modes {});
    for (const char* call : { "clearStuckModifierState", "recheckPermissions", "fetchRemoteManifest",
             "applyRemoteManifest", "checkNotices" }) {
        EXPECT_EQ(fake.called(call), given.catchesUp) << call;
    }
}

INSTANTIATE_TEST_SUITE_P(EventsAndPillStates, SystemLifecycleEventTest,
    ::testing::Combine(::testing::ValuesIn(eventCases), ::testing::ValuesIn(pillCases)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

TEST_F(SystemLifecycleObserversTest, TheSleepDelayIsReleasedOnlyOnceTheBlockIsInPlace)
{
    fake.insertDelay = std::chrono::milliseconds(300);
    send(SessionEvent::willSleep);
    EXPECT_EQ(session.sleepDelayReleases, 0);
    EXPECT_TRUE(fake.blocks.empty());
    advance(std::chrono::milliseconds(300));
    EXPECT_EQ(fake.blocks, Blocks { "sleep" });
    EXPECT_EQ(session.sleepDelayReleases, 1);
}

TEST_F(SystemLifecycleObserversTest, AnUnlockRightAfterTheLockLeavesNoBlock)
{
    fake.insertDelay = std::chrono::milliseconds(300);
    session.send(SessionEvent::screenLocked);
    session.send(SessionEvent::screenUnlocked);
    advance(std::chrono::milliseconds(300));
    EXPECT_EQ(fake.calls, (std::vector<std::string> { "block lock", "unblock lock" }));
    EXPECT_TRUE(fake.blocks.empty());
}

TEST_F(SystemLifecycleObserversTest, WarmUpsUseTheActiveStyleAndNeverRunWithPolishingOff)
{
    state.setPolishEnabled(true);
    state.setDefaultStyle(WritingStyle::formal);
    state.setActiveStyleOverride(WritingStyle::casual);
    send(SessionEvent::screenUnlocked);
    state.setActiveStyleOverride(std::nullopt);
    state.setDefaultStyle(WritingStyle::general);
    send(SessionEvent::didWake);
    using Modes = std::vector<std::optional<std::string>>;
    EXPECT_EQ(fake.warmModes, (Modes { "casual", "general" }));

    state.setPolishEnabled(false);
    for (auto event :
        { SessionEvent::screenUnlocked, SessionEvent::didWake, SessionEvent::sessionBecameActive }) {
        send(event);
    }
    EXPECT_EQ(fake.warmModes.size(), 2u);
}

TEST_F(SystemLifecycleObserversTest, AFailedManifestFetchIsIgnoredAndTheNoticesAreStillChecked)
{
    fake.manifestFails = true;
    send(SessionEvent::sessionBecameActive);
    EXPECT_TRUE(fake.called("fetchRemoteManifest"));
    EXPECT_FALSE(fake.called("applyRemoteManifest"));
    EXPECT_TRUE(fake.called("checkNotices"));
    EXPECT_TRUE(fake.called("recheckPermissions"));
}

TEST_F(SystemLifecycleObserversTest, WithTheServicesGoneTheTakeStillEndsAndTheMachineMaySleep)
{
    state.setPolishEnabled(true);
    enter(PillState::rec);
    services.reset();
    send(SessionEvent::willSleep);
    EXPECT_EQ(commands, std::vector<std::string> { "finishDictation" });
    EXPECT_EQ(session.sleepDelayReleases, 1);
    send(SessionEvent::didWake);
    EXPECT_TRUE(fake.calls.empty());
    EXPECT_TRUE(fake.warmModes.empty());

    // Without a pill the interruptions only block.
    services = fake.bind();
    observers
        = std::make_unique<SystemLifecycleObservers>(session, state, QPointer<PillController>(), services);
    send(SessionEvent::screenLocked);
    EXPECT_EQ(fake.blocks, Blocks { "lock" });
}

} // namespace
} // namespace tessary
