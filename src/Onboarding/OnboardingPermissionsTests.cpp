#include "Foundation/ManualClock.h"
#include "Foundation/MemorySettingsStore.h"
#include "Onboarding/OnboardingPermissions.h"
#include "Platform/Accessibility/FakeAccessibilityClient.h"
#include "Platform/Audio/FakeAudioPlatform.h"
#include "Platform/Workspace/FakeDesktopSettings.h"
#include "support/MainLoop.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace tessary {
namespace {

using namespace std::chrono_literals;
using platform::DesktopSettingsPane;
using platform::MicrophoneAuthorization;
using testing::drainMainLoop;

class OnboardingPermissionsTest : public ::testing::Test {
protected:
    OnboardingPermissions::Services services() { return { audio, accessibility, settings, defaults, clock }; }

    std::unique_ptr<OnboardingPermissions> simulated(bool granted)
    {
        return std::make_unique<OnboardingPermissions>(services(), granted);
    }

    std::unique_ptr<OnboardingPermissions> live()
    {
        return std::make_unique<OnboardingPermissions>(services());
    }

    // Waits on the manual clock and runs what woke.
    void pass(Clock::Duration duration)
    {
        clock.advance(duration);
        drainMainLoop();
    }

    platform::FakeAudioPlatform audio;
    platform::FakeAccessibilityClient accessibility;
    platform::FakeDesktopSettings settings;
    MemorySettingsStore defaults;
    ManualClock clock;
};

TEST_F(OnboardingPermissionsTest, ASimulatedObjectReportsItsGrantAndTouchesNothing)
{
    for (bool granted : { true, false }) {
        auto permissions = simulated(granted);
        EXPECT_EQ(permissions->micGranted(), granted);
        EXPECT_EQ(permissions->accessibilityGranted(), granted);
        EXPECT_EQ(permissions->micStatus(),
            granted ? MicrophoneAuthorization::authorized : MicrophoneAuthorization::denied);
        permissions->startPolling();
        drainMainLoop();
        EXPECT_FALSE(permissions->isPolling());
        EXPECT_FALSE(permissions->observesActivation());
        EXPECT_EQ(clock.sleeperCount(), 0u);
        permissions->requestMicrophone();
        permissions->requestAccessibility();
        permissions->openSettings(OnboardingPermissions::Kind::accessibility);
        permissions->openSettings(OnboardingPermissions::Kind::microphone);
        pass(1s);
        EXPECT_EQ(accessibility.trustRequests, 0u);
        EXPECT_TRUE(settings.opened.empty());
        EXPECT_FALSE(defaults.contains(OnboardingPermissions::promptedKey));
    }
}

TEST_F(OnboardingPermissionsTest, TheDesktopProbesGrantTheMicrophoneOnlyWithACaptureSource)
{
    struct Case {
        MicrophoneAuthorization server;
        MicrophoneAuthorization expected;
    };
    const Case cases[] = {
        { MicrophoneAuthorization::authorized, MicrophoneAuthorization::authorized },
        { MicrophoneAuthorization::noInput, MicrophoneAuthorization::denied },
        { MicrophoneAuthorization::denied, MicrophoneAuthorization::denied },
        { MicrophoneAuthorization::notDetermined, MicrophoneAuthorization::denied },
    };
    for (const auto& c : cases) {
        audio.setAuthorization(c.server);
        auto permissions = live();
        EXPECT_EQ(permissions->micStatus(), c.expected);
        EXPECT_EQ(permissions->micGranted(), c.expected == MicrophoneAuthorization::authorized);
    }
    accessibility.trusted = false;
    EXPECT_FALSE(live()->accessibilityGranted());
    accessibility.trusted = true;
    EXPECT_TRUE(live()->accessibilityGranted());
}

TEST_F(OnboardingPermissionsTest, PollingSeesAChangeWithinOneSecond)
{
    audio.setAuthorization(MicrophoneAuthorization::noInput);
    accessibility.trusted = false;
    auto permissions = live();
    permissions->startPolling();
    permissions->startPolling();
    drainMainLoop();
    EXPECT_EQ(clock.sleeperCount(), 1u) << "one timer";
    QSignalSpy micChanges(permissions.get(), &OnboardingPermissions::micGrantedChanged);
    audio.setAuthorization(MicrophoneAuthorization::authorized);
    accessibility.trusted = true;
    pass(999ms);
    EXPECT_FALSE(permissions->micGranted());
    pass(1ms);
    EXPECT_TRUE(permissions->micGranted());
    EXPECT_TRUE(permissions->accessibilityGranted());
    EXPECT_EQ(micChanges.count(), 1);

    permissions->stopPolling();
    permissions->stopPolling();
    accessibility.trusted = false;
    pass(5s);
    EXPECT_TRUE(permissions->accessibilityGranted()) << "stopped polling reads nothing";
}

TEST_F(OnboardingPermissionsTest, ActivationRefreshesAtOnceWhilePolling)
{
    accessibility.trusted = false;
    auto permissions = live();
    permissions->startPolling();
    ASSERT_TRUE(permissions->observesActivation());
    accessibility.trusted = true;
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_TRUE(permissions->accessibilityGranted());

    permissions->stopPolling();
    EXPECT_FALSE(permissions->observesActivation());
    accessibility.trusted = false;
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_TRUE(permissions->accessibilityGranted());
}

TEST_F(OnboardingPermissionsTest, RequestingTheMicrophoneProbesTheSoundServerAgain)
{
    audio.setAuthorization(MicrophoneAuthorization::noInput);
    auto permissions = live();
    ASSERT_EQ(permissions->micStatus(), MicrophoneAuthorization::denied);
    audio.setAuthorization(MicrophoneAuthorization::authorized);
    permissions->requestMicrophone();
    drainMainLoop();
    EXPECT_TRUE(permissions->micGranted());
}

TEST_F(OnboardingPermissionsTest, RequestingTrustRemembersThePromptAndFallsBackToTheSettings)
{
    struct Case {
        const char* name;
        bool trustedMeanwhile;
        std::vector<DesktopSettingsPane> opened;
    };
    const Case cases[] = {
        { "still untrusted", false, { DesktopSettingsPane::accessibility } },
        { "trusted meanwhile", true, {} },
    };
    for (const auto& c : cases) {
        defaults.removeAll();
        settings.opened.clear();
        accessibility.trustRequests = 0;
        accessibility.trusted = false;
        // The flow's probe claims trust: the late check asks the desktop itself.
        OnboardingPermissions::Probes probes;
        probes.accessibilityTrust = [] { return true; };
        OnboardingPermissions permissions(services(), std::nullopt, probes);
        ASSERT_FALSE(permissions.axRequested());
        permissions.requestAccessibility();
        EXPECT_TRUE(permissions.axRequested()) << c.name;
        EXPECT_EQ(defaults.boolean(OnboardingPermissions::promptedKey), true) << c.name;
        EXPECT_EQ(accessibility.trustRequests, 1u) << c.name;
        accessibility.trusted = c.trustedMeanwhile;
        drainMainLoop();
        pass(799ms);
        EXPECT_TRUE(settings.opened.empty()) << c.name;
        pass(1ms);
        EXPECT_EQ(settings.opened, c.opened) << c.name;
        EXPECT_EQ(accessibility.trustRequests, c.opened.empty() ? 1u : 2u) << c.name;
    }
}

TEST_F(OnboardingPermissionsTest, ThePromptIsRememberedAcrossPresentations)
{
    defaults.set(OnboardingPermissions::promptedKey, true);
    EXPECT_TRUE(live()->axRequested());
    auto permissions = live();
    QSignalSpy changes(permissions.get(), &OnboardingPermissions::axRequestedChanged);
    permissions->refresh();
    EXPECT_EQ(changes.count(), 0) << "an unchanged value notifies nobody";
    defaults.remove(OnboardingPermissions::promptedKey);
    permissions->refresh();
    EXPECT_FALSE(permissions->axRequested());
    EXPECT_EQ(changes.count(), 1);
}

TEST_F(OnboardingPermissionsTest, SettingsOpenOnThePageOfTheKind)
{
    auto permissions = live();
    permissions->openSettings(OnboardingPermissions::Kind::microphone);
    EXPECT_EQ(accessibility.trustRequests, 0u);
    permissions->openSettings(OnboardingPermissions::Kind::accessibility);
    EXPECT_EQ(accessibility.trustRequests, 1u) << "asks for trust first";
    EXPECT_EQ(settings.opened,
        (std::vector { DesktopSettingsPane::microphone, DesktopSettingsPane::accessibility }));
}

} // namespace
} // namespace tessary
