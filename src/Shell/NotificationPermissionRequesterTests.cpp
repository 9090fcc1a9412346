#include "Foundation/ManualClock.h"
#include "Foundation/MemorySettingsStore.h"
#include "Platform/Notifications/FakeNotificationCenter.h"
#include "Platform/Notifications/NotificationError.h"
#include "Shell/NotificationPermissionRequester.h"
#include "support/MainLoop.h"

#include <gtest/gtest.h>

namespace tessary {
namespace {

using platform::NotificationAuthorization;
using Requester = NotificationPermissionRequester;

struct RequesterFixture : ::testing::Test {
    MemorySettingsStore defaults;
    platform::FakeNotificationCenter center;
    int authorizationReads = 0;
    Requester requester { defaults,
        [this]() -> Async<NotificationAuthorization> {
            ++authorizationReads;
            co_return co_await center.authorization();
        },
        [this]() -> Async<bool> { co_return co_await center.requestAuthorization(); } };

    void complete()
    {
        testing::runOnMain([this]() -> Async<void> { co_await requester.onboardingCompleted(); });
    }
};

TEST_F(RequesterFixture, AsksOnceWhenTheAnswerIsOpen)
{
    struct Case {
        const char* name;
        NotificationAuthorization status;
        std::optional<bool> storedNotices;
        bool grant;
        int requests;
        std::optional<bool> handled;
        std::optional<bool> notices;
    };
    const std::vector<Case> cases = {
        { "allowed", NotificationAuthorization::notDetermined, std::nullopt, true, 1, true, true },
        { "refused", NotificationAuthorization::notDetermined, std::nullopt, false, 1, true, false },
        { "notices on", NotificationAuthorization::notDetermined, true, true, 1, true, true },
        { "already allowed", NotificationAuthorization::authorized, std::nullopt, true, 0, std::nullopt,
            std::nullopt },
        { "already denied", NotificationAuthorization::denied, std::nullopt, true, 0, std::nullopt,
            std::nullopt },
        { "notices switched off", NotificationAuthorization::notDetermined, false, true, 0, std::nullopt,
            false },
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        defaults.removeAll();
        center = platform::FakeNotificationCenter();
        center.status = testCase.status;
        center.grant = testCase.grant;
        if (testCase.storedNotices) {
            defaults.set(Requester::noticesEnabledKey, *testCase.storedNotices);
        }
        complete();
        EXPECT_EQ(center.requests, testCase.requests);
        EXPECT_EQ(defaults.boolean(Requester::promptHandledKey), testCase.handled);
        EXPECT_EQ(defaults.boolean(Requester::noticesEnabledKey), testCase.notices);
    }
}

TEST_F(RequesterFixture, ALaterCallDoesNothing)
{
    complete();
    complete();
    EXPECT_EQ(center.requests, 1);
    EXPECT_EQ(authorizationReads, 1);
}

TEST_F(RequesterFixture, AnEarlyReturnLetsALaterCallAsk)
{
    center.status = NotificationAuthorization::authorized;
    complete();
    center.status = NotificationAuthorization::notDetermined;
    complete();
    EXPECT_EQ(center.requests, 1);
    EXPECT_EQ(defaults.boolean(Requester::noticesEnabledKey), true);
}

TEST_F(RequesterFixture, AFailingRequestIsNotRetriedAndStoresNoAnswer)
{
    center.requestFailure = "no server";
    EXPECT_NO_THROW(complete());
    EXPECT_EQ(defaults.boolean(Requester::promptHandledKey), true);
    EXPECT_FALSE(defaults.contains(Requester::noticesEnabledKey));
    center.requestFailure.reset();
    complete();
    EXPECT_EQ(center.requests, 1);
}

TEST(RequesterOverlapTest, TwoCallsInQuickSuccessionAskOnce)
{
    MemorySettingsStore defaults;
    ManualClock clock;
    int requests = 0;
    Requester requester(
        defaults,
        []() -> Async<NotificationAuthorization> { co_return NotificationAuthorization::notDetermined; },
        [&]() -> Async<bool> {
            ++requests;
            co_await clock.sleepFor(std::chrono::seconds(1));
            co_return true;
        });
    auto first = spawn(mainExecutor(), [&]() -> Async<void> { co_await requester.onboardingCompleted(); });
    testing::pumpUntil([&] { return clock.sleeperCount() == 1; });
    testing::runOnMain([&]() -> Async<void> { co_await requester.onboardingCompleted(); });
    EXPECT_EQ(requests, 1);
    EXPECT_FALSE(first.isFinished());
    clock.advance(std::chrono::seconds(1));
    testing::pumpUntil([&] { return first.isFinished(); });
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(defaults.boolean(Requester::noticesEnabledKey), true);
}

} // namespace
} // namespace tessary
