#include "Shell/DiagnosticsSnapshotSource.h"

#include "App/AppState.h"
#include "App/OnboardingStatus.h"
#include "Foundation/OperatingSystemVersion.h"

namespace tessary {

namespace {

constexpr const char* completedOnboardingKey = "completedOnboarding";

std::string hotkeyStatusName(HotkeyManager::Status status)
{
    switch (status) {
    case HotkeyManager::Status::active:
        return "active";
    case HotkeyManager::Status::needsPermission:
        return "needsPermission";
    case HotkeyManager::Status::inactive:
        break;
    }
    return "inactive";
}

std::string firstActiveTierID(const std::vector<PolishTier>& tiers)
{
    for (const auto& tier : tiers) {
        if (tier.active) {
            return tier.id;
        }
    }
    return {};
}

} // namespace

DiagnosticsSnapshotSource::DiagnosticsSnapshotSource(AppState& state, const OnboardingStatus& onboarding,
    ServiceFactsSource services, std::string appVersion, std::string build)
    : state_(state)
    , onboarding_(onboarding)
    , services_(std::move(services))
    , appVersion_(std::move(appVersion))
    , build_(std::move(build))
{
}

std::optional<DiagnosticsSnapshotSource::ServiceFacts> DiagnosticsSnapshotSource::serviceFacts() const
{
    return services_ ? services_() : std::nullopt;
}

DictationDiagnostics::Snapshot DiagnosticsSnapshotSource::snapshot() const
{
    DictationDiagnostics::Snapshot snapshot;
    snapshot.appVersion = appVersion_.empty() ? "?" : appVersion_;
    snapshot.build = build_.empty() ? "?" : build_;
    snapshot.osVersion = operatingSystemVersion();
    snapshot.completedOnboarding = state_.settings().boolean(completedOnboardingKey).value_or(false);
    snapshot.onboardingOnScreen = onboarding_.isActive();
    snapshot.setupIncomplete = onboarding_.setupIncomplete();
    snapshot.dictationBlocked = onboarding_.dictationBlocked();
    fillFromServices(snapshot);
    snapshot.polishEnabled = state_.polishEnabled();
    snapshot.pushToTalkKey = state_.pushToTalkKey();
    snapshot.lockKey = state_.lockKey();
    snapshot.lockKeyEnabled = state_.lockKeyEnabled();
    snapshot.insertMethod = state_.insertMethod() == InsertMethod::type ? "Type" : "Paste";
    snapshot.pillVisible = state_.pillVisible();
    snapshot.pillRestHidden = state_.pillRestHidden();
    return snapshot;
}

void DiagnosticsSnapshotSource::fillFromServices(DictationDiagnostics::Snapshot& snapshot) const
{
    const auto facts = serviceFacts();
    if (!facts) {
        // Without the graph: nothing missing, both models in place, but the keys count as not listening.
        snapshot.microphoneGranted = true;
        snapshot.accessibilityGranted = true;
        snapshot.hotkeyStatus = hotkeyStatusName(HotkeyManager::Status::inactive);
        snapshot.speechModelInstalled = true;
        snapshot.cleanupTierID = firstActiveTierID(state_.polishTiers());
        snapshot.cleanupModelInstalled = true;
        return;
    }
    snapshot.microphoneGranted = !facts->microphoneMissing;
    snapshot.accessibilityGranted = !facts->accessibilityMissing;
    snapshot.hotkeyStatus = hotkeyStatusName(facts->hotkeyStatus);
    snapshot.speechModelInstalled = facts->speechModelInstalled;
    snapshot.speechModelName = facts->speechModelName;
    snapshot.speechModelDownloading = facts->speechModelDownloading;
    snapshot.speechModelCaption = facts->speechModelCaption;
    snapshot.cleanupTierID = facts->activeTier;
    snapshot.cleanupModelInstalled = facts->cleanupModelInstalled;
}

} // namespace tessary
