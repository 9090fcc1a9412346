#pragma once

#include "Foundation/ManualClock.h"
#include "Foundation/MemorySettingsStore.h"
#include "Foundation/Task.h"
#include "Onboarding/OnboardingEngine.h"
#include "Onboarding/OnboardingModel.h"
#include "Onboarding/OnboardingPermissions.h"
#include "Platform/Accessibility/FakeAccessibilityClient.h"
#include "Platform/Appearance/FakeAppearance.h"
#include "Platform/Audio/FakeAudioPlatform.h"
#include "Platform/Workspace/FakeDesktopSettings.h"

#include <functional>
#include <memory>

namespace tessary {

// The setup flow's model for gallery pictures: an engine whose downloads and try-it takes the picture drives
// by hand through the callbacks it keeps, and permissions read from plain fields. Without `warmUpModels` the
// models are warm at once.
class OnboardingGalleryModel {
public:
    // speechOnly: the embedded recogniser runs and the polishing tier is unavailable.
    enum class Downloads { fresh, downloading, paused, failed, ready, speechOnly };

    explicit OnboardingGalleryModel(std::function<Async<bool>()> warmUpModels = {});

    // Starts the selected downloads, unless fresh, and moves them to the state.
    void showDownloads(Downloads state);

    platform::FakeAudioPlatform audio;
    platform::FakeAccessibilityClient accessibility;
    platform::FakeDesktopSettings desktop;
    platform::FakeAppearance appearance;
    MemorySettingsStore defaults;
    ManualClock clock;
    platform::MicrophoneAuthorization micStatus = platform::MicrophoneAuthorization::authorized;
    bool trusted = true;
    std::unique_ptr<OnboardingPermissions> permissions;
    std::unique_ptr<OnboardingModel> model;
    OnboardingEngine::ProgressCallback speechProgress;
    OnboardingEngine::CompletionCallback speechDone;
    OnboardingEngine::TierCallback tierProgress;
    OnboardingEngine::OutcomeCallback takeOutcome;
};

} // namespace tessary
