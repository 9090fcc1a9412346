#include "Foundation/ManualClock.h"
#include "Foundation/MemorySettingsStore.h"
#include "Foundation/Process.h"
#include "Onboarding/OnboardingPermissions.h"
#include "Platform/Accessibility/AtspiAccessibilityClient.h"
#include "Platform/Accessibility/FakeAccessibilityClient.h"
#include "Platform/Audio/FakeAudioPlatform.h"
#include "Platform/Audio/PulseAudioPlatform.h"
#include "Platform/Workspace/FakeDesktopSettings.h"
#include "Platform/Workspace/SystemDesktopSettings.h"
#include "support/DesktopSession.h"
#include "support/MainLoop.h"
#include "support/PulseAudioServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace tessary {
namespace {

using namespace std::chrono_literals;
using platform::MicrophoneAuthorization;

std::string onboardingFileText(const std::filesystem::path& file)
{
    std::ifstream stream(file);
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}

bool switchAccessibilityBus(bool on)
{
    return Process::run({ "dbus-send", "--session", "--dest=org.a11y.Bus", "--print-reply", "/org/a11y/bus",
                            "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status",
                            "string:IsEnabled", on ? "variant:boolean:true" : "variant:boolean:false" })
        .exit.succeeded();
}

TEST(OnboardingPermissionsPulseAudio, TheVirtualMicrophoneIsAuthorisedUntilItIsUnplugged)
{
    testing::PulseAudioServer server;
    platform::PulseAudioPlatform audio;
    platform::FakeAccessibilityClient accessibility;
    platform::FakeDesktopSettings settings;
    MemorySettingsStore defaults;
    ManualClock clock;
    OnboardingPermissions permissions({ audio, accessibility, settings, defaults, clock });
    EXPECT_EQ(permissions.micStatus(), MicrophoneAuthorization::authorized);
    EXPECT_TRUE(permissions.micGranted());

    server.unplugMicrophone();
    permissions.refresh();
    EXPECT_EQ(permissions.micStatus(), MicrophoneAuthorization::denied);
    EXPECT_FALSE(permissions.micGranted());
}

class OnboardingPermissionsDesktopTest : public ::testing::Test {
protected:
    void TearDown() override { switchAccessibilityBus(true); }

    platform::FakeAudioPlatform audio;
    platform::AtspiAccessibilityClient accessibility;
    MemorySettingsStore defaults;
    ManualClock clock;
};

TEST_F(OnboardingPermissionsDesktopTest, TrustFollowsTheAccessibilityBusAndTheRequestTurnsItOn)
{
    platform::FakeDesktopSettings settings;
    ASSERT_TRUE(switchAccessibilityBus(false));
    OnboardingPermissions permissions({ audio, accessibility, settings, defaults, clock });
    EXPECT_FALSE(permissions.accessibilityGranted());

    permissions.requestAccessibility();
    EXPECT_TRUE(permissions.accessibilityGranted());
    EXPECT_EQ(defaults.boolean(OnboardingPermissions::promptedKey), true);
    testing::drainMainLoop();
    clock.advance(OnboardingPermissions::settingsFallbackDelay);
    testing::drainMainLoop();
    EXPECT_TRUE(settings.opened.empty()) << "trusted now: no settings";
}

TEST_F(OnboardingPermissionsDesktopTest, SettingsStartTheDesktopsSettingsProgramOnTheMatchingPage)
{
    const auto& folder = testing::desktopSession().folder();
    const auto record = folder / "settings-calls";
    const auto stub = folder / "gnome-control-center";
    std::ofstream(stub) << "#!/bin/sh\necho \"$@\" >> '" << record.string() << "'\n";
    std::filesystem::permissions(stub, std::filesystem::perms::owner_all);
    const std::string path = std::getenv("PATH");
    setenv("PATH", (folder.string() + ":" + path).c_str(), 1);

    platform::SystemDesktopSettings settings;
    OnboardingPermissions permissions({ audio, accessibility, settings, defaults, clock });
    permissions.openSettings(OnboardingPermissions::Kind::microphone);
    EXPECT_TRUE(testing::pumpUntil([&] { return onboardingFileText(record) == "sound\n"; }, 20s));
    permissions.openSettings(OnboardingPermissions::Kind::accessibility);
    EXPECT_TRUE(
        testing::pumpUntil([&] { return onboardingFileText(record) == "sound\nuniversal-access\n"; }, 20s));
    setenv("PATH", path.c_str(), 1);
}

} // namespace
} // namespace tessary
