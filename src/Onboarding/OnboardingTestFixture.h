#pragma once

#include "Foundation/ManualClock.h"
#include "Foundation/MemorySettingsStore.h"
#include "Onboarding/OnboardingModel.h"
#include "Onboarding/OnboardingPermissions.h"
#include "Onboarding/OnboardingProbes.h"
#include "Onboarding/ScriptedOnboardingEngine.h"
#include "Platform/Accessibility/FakeAccessibilityClient.h"
#include "Platform/Audio/FakeAudioPlatform.h"
#include "Platform/Workspace/FakeDesktopSettings.h"
#include "support/MainLoop.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace tessary::testing {

// Permission probes that answer granted: the microphone authorised, input trusted, a request granted at once.
inline OnboardingPermissions::Probes grantedPermissionProbes()
{
    OnboardingPermissions::Probes probes;
    probes.microphoneStatus = [] { return platform::MicrophoneAuthorization::authorized; };
    probes.accessibilityTrust = [] { return true; };
    probes.requestMicrophoneAccess = [](std::function<void(bool)> done) { done(true); };
    return probes;
}

// Disk probes of a roomy disk (100 GB free) on which no model is installed yet.
inline OnboardingProbes roomyDiskWithNothingInstalled()
{
    OnboardingProbes probes;
    probes.freeDiskBytes = [] { return std::optional<std::int64_t>(100'000'000'000); };
    probes.speechInstalledOnDisk = [] { return false; };
    probes.tierInstalledOnDisk = [](const std::string&) { return false; };
    return probes;
}

// One presentation of the flow over a scripted engine, with permissions read from plain fields and disk
// probes answered by the fixture.
class OnboardingModelFixture : public ::testing::Test {
protected:
    using Phase = OnboardingEngine::TierProgress::Phase;
    using TierProgress = OnboardingEngine::TierProgress;

    explicit OnboardingModelFixture(bool reportingWarmUp = false)
        : reportingWarmUp_(reportingWarmUp)
        , script(reportingWarmUp)
    {
    }

    // Also starts afresh when a table test calls it again: a new engine script, permissions and model.
    void SetUp() override
    {
        finishPending();
        model.reset();
        permissions.reset();
        script = ScriptedOnboardingEngine(reportingWarmUp_);
        OnboardingPermissions::Probes permissionProbes;
        permissionProbes.microphoneStatus = [this] {
            return microphoneGranted ? platform::MicrophoneAuthorization::authorized
                                     : platform::MicrophoneAuthorization::denied;
        };
        permissionProbes.accessibilityTrust = [this] { return trusted; };
        permissionProbes.requestMicrophoneAccess
            = [](std::function<void(bool)> completion) { completion(true); };
        permissions = std::make_unique<OnboardingPermissions>(
            OnboardingPermissions::Services { audio, accessibility, desktopSettings, defaults, clock },
            std::nullopt, permissionProbes);
        model = std::make_unique<OnboardingModel>(script.engine(), *permissions, clock, probes());
    }

    void TearDown() override { finishPending(); }

    // Lets every started task run and ends the ones still waiting on the script, so none outlives it.
    void finishPending()
    {
        drainMainLoop();
        script.manifests.finish();
        script.warmResults.finish();
        drainMainLoop();
    }

    OnboardingProbes probes()
    {
        OnboardingProbes probes;
        probes.freeDiskBytes = [this] { return freeBytes; };
        probes.speechInstalledOnDisk = [this] { return speechOnDisk; };
        probes.tierInstalledOnDisk = [this](const std::string& id) { return tiersOnDisk.count(id) != 0; };
        return probes;
    }

    // Delivers the manifest to a load started now.
    void loadManifest(std::optional<RemoteManifest> manifest)
    {
        model->loadManifestIfNeeded();
        drainMainLoop();
        script.manifests.send(std::move(manifest));
        drainMainLoop();
    }

    // Both downloads succeed and the warm-up is running.
    void installBoth()
    {
        model->downloadSelectedModels();
        script.finishSpeech(OnboardingEngine::DownloadResult::success());
        script.tierReady("qwen4b");
        drainMainLoop();
    }

    // Both models installed, activated and warm.
    void bringModelsUp()
    {
        installBoth();
        script.warmResults.send(true);
        drainMainLoop();
    }

    bool reportingWarmUp_;
    platform::FakeAudioPlatform audio;
    platform::FakeAccessibilityClient accessibility;
    platform::FakeDesktopSettings desktopSettings;
    MemorySettingsStore defaults;
    ManualClock clock;
    bool microphoneGranted = true;
    bool trusted = true;
    std::optional<std::int64_t> freeBytes = std::int64_t(100'000'000'000);
    bool speechOnDisk = false;
    std::set<std::string> tiersOnDisk;
    ScriptedOnboardingEngine script;
    std::unique_ptr<OnboardingPermissions> permissions;
    std::unique_ptr<OnboardingModel> model;
};

} // namespace tessary::testing
