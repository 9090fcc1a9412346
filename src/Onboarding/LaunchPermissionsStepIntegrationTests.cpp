#include "Components/ToyButton.h"
#include "Foundation/ManualClock.h"
#include "Foundation/MemorySettingsStore.h"
#include "Foundation/Process.h"
#include "Onboarding/LaunchFooter.h"
#include "Onboarding/LaunchPermissionCard.h"
#include "Onboarding/LaunchPermissionsStep.h"
#include "Onboarding/OnboardingModel.h"
#include "Onboarding/OnboardingPermissions.h"
#include "Onboarding/ScriptedOnboardingEngine.h"
#include "Platform/Accessibility/AtspiAccessibilityClient.h"
#include "Platform/Audio/PulseAudioPlatform.h"
#include "Platform/Workspace/FakeDesktopSettings.h"
#include "Theme/FrameTicker.h"
#include "support/DesktopSession.h"
#include "support/MainLoop.h"
#include "support/PulseAudioServer.h"

#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include <string>

namespace tessary {
namespace {

bool launchSwitchAccessibilityBus(bool on)
{
    return Process::run({ "dbus-send", "--session", "--dest=org.a11y.Bus", "--print-reply", "/org/a11y/bus",
                            "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status",
                            "string:IsEnabled", on ? "variant:boolean:true" : "variant:boolean:false" })
        .exit.succeeded();
}

// Plugs a second virtual microphone into the private sound server.
bool launchPlugMicrophone()
{
    const auto fifo = testing::desktopSession().folder() / "replugged-mic.fifo";
    return Process::run({ "pactl", "load-module", "module-pipe-source", "source_name=replugged_mic",
                            "file=" + fifo.string(), "format=s16le", "rate=48000", "channels=1" })
        .exit.succeeded();
}

class LaunchPermissionsLiveTest : public ::testing::Test {
protected:
    void TearDown() override { launchSwitchAccessibilityBus(true); }

    testing::PulseAudioServer server;
    platform::PulseAudioPlatform audio;
    platform::AtspiAccessibilityClient accessibility;
    platform::FakeDesktopSettings settings;
    MemorySettingsStore defaults;
    ManualClock clock;
    FrameTicker ticker { clock };
    ScriptedOnboardingEngine script;
};

TEST_F(LaunchPermissionsLiveTest, TheLadderClimbsOnTheLiveProbes)
{
    ASSERT_TRUE(launchSwitchAccessibilityBus(false));
    server.unplugMicrophone();
    OnboardingPermissions permissions({ audio, accessibility, settings, defaults, clock });
    OnboardingProbes probes;
    OnboardingModel model(script.engine(), permissions, clock, probes);
    model.setStep(OnboardingStep::permissions);
    {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* step = new LaunchPermissionsStep(model, permissions, ticker, &window);
        layout->addWidget(step);
        window.resize(528, 552);
        window.show();
        testing::drainMainLoop();
        const auto title = [step] { return step->footer()->primary()->text(); };
        EXPECT_EQ(title(), "Open microphone settings");
        EXPECT_FALSE(step->microphoneCard()->showsBadge());

        ASSERT_TRUE(launchPlugMicrophone());
        clock.advance(OnboardingPermissions::pollingInterval);
        testing::drainMainLoop();
        EXPECT_EQ(title(), "Enable Accessibility");
        EXPECT_TRUE(step->microphoneCard()->showsBadge());
        EXPECT_FALSE(step->accessibilityCard()->showsBadge());

        step->footer()->primary()->click();
        testing::drainMainLoop();
        EXPECT_EQ(title(), "Next");
        EXPECT_TRUE(step->accessibilityCard()->showsBadge());
        EXPECT_EQ(model.step(), OnboardingStep::permissions);

        step->footer()->primary()->click();
        EXPECT_EQ(model.step(), OnboardingStep::vocabulary);
    }
    testing::drainMainLoop();
    script.manifests.finish();
    script.warmResults.finish();
    testing::drainMainLoop();
}

} // namespace
} // namespace tessary
