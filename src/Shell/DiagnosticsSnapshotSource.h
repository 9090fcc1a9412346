#pragma once

#include "Dictation/DictationDiagnostics.h"
#include "Dictation/HotkeyManager.h"

#include <functional>
#include <optional>
#include <string>

namespace tessary {

class AppState;
class OnboardingStatus;

// Builds the diagnostics snapshot fresh for every use, from the application state, the setup window's
// status and the facts of the live service graph. Main thread only.
class DiagnosticsSnapshotSource {
public:
    // What the service graph knows; absent once the graph is gone.
    struct ServiceFacts {
        bool microphoneMissing = false;
        bool accessibilityMissing = false;
        HotkeyManager::Status hotkeyStatus = HotkeyManager::Status::inactive;
        bool speechModelInstalled = false;
        // The speech model that runs, by its name.
        std::string speechModelName;
        bool speechModelDownloading = false;
        std::string speechModelCaption;
        // The polish service's active tier.
        std::string activeTier;
        // False when the polish service has no manifest of installed tiers.
        bool cleanupModelInstalled = false;
    };
    using ServiceFactsSource = std::function<std::optional<ServiceFacts>()>;

    // `build` is the build number where the packaging set one; "?" otherwise.
    DiagnosticsSnapshotSource(AppState& state, const OnboardingStatus& onboarding,
        ServiceFactsSource services, std::string appVersion, std::string build = "?");

    DictationDiagnostics::Snapshot snapshot() const;
    std::optional<ServiceFacts> serviceFacts() const;

private:
    void fillFromServices(DictationDiagnostics::Snapshot& snapshot) const;

    AppState& state_;
    const OnboardingStatus& onboarding_;
    ServiceFactsSource services_;
    std::string appVersion_;
    std::string build_;
};

} // namespace tessary
