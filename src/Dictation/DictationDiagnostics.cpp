#include "Dictation/DictationDiagnostics.h"

#include "App/PolishTierNames.h"
#include "Dictation/DisplayKeyName.h"

#include <algorithm>

namespace tessary::DictationDiagnostics {

namespace {

std::string diagnosticsYesNo(bool value)
{
    return value ? "yes" : "no";
}

std::string diagnosticsGrant(bool granted)
{
    return granted ? "granted" : "NOT granted";
}

std::string diagnosticsPillLine(const Snapshot& snapshot)
{
    if (!snapshot.pillVisible) {
        return "off";
    }
    return snapshot.pillRestHidden ? "on (hidden at rest)" : "on";
}

std::string diagnosticsSpeechModelLine(const Snapshot& snapshot)
{
    if (snapshot.speechModelDownloading) {
        if (snapshot.speechModelCaption.empty()) {
            return "downloading";
        }
        return "downloading (" + snapshot.speechModelCaption + ")";
    }
    if (!snapshot.speechModelInstalled) {
        return "missing";
    }
    return snapshot.speechModelName.empty() ? "installed" : snapshot.speechModelName + " \u2014 installed";
}

std::string diagnosticsCleanupModelLine(const Snapshot& snapshot)
{
    std::string tier = "none";
    if (!snapshot.cleanupTierID.empty()) {
        tier = PolishTierNames::publicName(snapshot.cleanupTierID) + " (" + snapshot.cleanupTierID + ")";
    }
    return tier + " \u2014 " + (snapshot.cleanupModelInstalled ? "installed" : "not installed");
}

// Line 5 and the blocker lines under it.
void appendDictationState(std::vector<std::string>& lines, const Snapshot& snapshot)
{
    const auto listed = blockers(snapshot);
    if (listed.empty()) {
        lines.emplace_back("Dictation: ready");
        return;
    }
    const bool blocked = std::any_of(listed.begin(), listed.end(), blocksDictation);
    lines.push_back(std::string("Dictation: ") + (blocked ? "blocked" : "degraded"));
    for (const auto blocker : listed) {
        lines.push_back("  - " + std::string(headline(blocker)));
    }
}

} // namespace

std::string_view headline(Blocker blocker)
{
    switch (blocker) {
    case Blocker::setupInProgress:
        return "Setup is open \u2014 dictation resumes when you finish it";
    case Blocker::setupIncomplete:
        return "Setup isn\u2019t finished \u2014 dictation may not work yet";
    case Blocker::microphoneMissing:
        return "Microphone access is off \u2014 Tessary can\u2019t hear you";
    case Blocker::accessibilityMissing:
        return "Accessibility is off \u2014 Tessary can\u2019t type for you or see your Right Ctrl key";
    case Blocker::hotkeysInactive:
        return "Dictation keys aren\u2019t listening";
    case Blocker::speechModelDownloading:
        return "Still downloading the speech model \u2014 dictation starts when it lands";
    case Blocker::speechModelMissing:
        return "The speech model isn\u2019t installed \u2014 dictation can\u2019t run";
    case Blocker::cleanupModelMissing:
        return "The cleanup model isn\u2019t installed \u2014 dictation inserts raw text";
    }
    return {};
}

bool blocksDictation(Blocker blocker)
{
    return blocker != Blocker::cleanupModelMissing;
}

std::vector<Blocker> blockers(const Snapshot& snapshot)
{
    std::vector<Blocker> listed;
    if (snapshot.onboardingOnScreen) {
        listed.push_back(Blocker::setupInProgress);
    } else if (snapshot.setupIncomplete || !snapshot.completedOnboarding) {
        listed.push_back(Blocker::setupIncomplete);
    }
    if (!snapshot.microphoneGranted) {
        listed.push_back(Blocker::microphoneMissing);
    }
    if (!snapshot.accessibilityGranted) {
        listed.push_back(Blocker::accessibilityMissing);
    }
    if (snapshot.hotkeyStatus == "inactive" && !snapshot.onboardingOnScreen
        && snapshot.accessibilityGranted) {
        listed.push_back(Blocker::hotkeysInactive);
    }
    if (!snapshot.speechModelInstalled && !snapshot.onboardingOnScreen) {
        listed.push_back(
            snapshot.speechModelDownloading ? Blocker::speechModelDownloading : Blocker::speechModelMissing);
    }
    if (snapshot.polishEnabled && !snapshot.cleanupModelInstalled && !snapshot.onboardingOnScreen) {
        listed.push_back(Blocker::cleanupModelMissing);
    }
    return listed;
}

std::optional<Blocker> primaryBlocker(const Snapshot& snapshot)
{
    const auto listed = blockers(snapshot);
    if (listed.empty()) {
        return std::nullopt;
    }
    const auto blocking = std::find_if(listed.begin(), listed.end(), blocksDictation);
    return blocking != listed.end() ? *blocking : listed.front();
}

std::string report(const Snapshot& snapshot)
{
    std::vector<std::string> lines {
        "Tessary diagnostics",
        "App: " + snapshot.appVersion + " (" + snapshot.build + ")",
        "Linux: " + snapshot.osVersion,
        "",
    };
    appendDictationState(lines, snapshot);
    const std::string lockKey = snapshot.lockKeyEnabled ? displayKeyName(snapshot.lockKey) : "off";
    const std::vector<std::string> rest {
        "",
        "Onboarding completed: " + diagnosticsYesNo(snapshot.completedOnboarding),
        "Onboarding on screen: " + diagnosticsYesNo(snapshot.onboardingOnScreen),
        "Setup incomplete this session: " + diagnosticsYesNo(snapshot.setupIncomplete),
        "Dictation paused by setup: " + diagnosticsYesNo(snapshot.dictationBlocked),
        "",
        "Microphone: " + diagnosticsGrant(snapshot.microphoneGranted),
        "Accessibility: " + diagnosticsGrant(snapshot.accessibilityGranted),
        "Hotkey listeners: " + snapshot.hotkeyStatus,
        "Push-to-talk: " + displayKeyName(snapshot.pushToTalkKey),
        "Lock key: " + lockKey,
        "Insert method: " + snapshot.insertMethod,
        "Pill: " + diagnosticsPillLine(snapshot),
        "",
        "Speech model: " + diagnosticsSpeechModelLine(snapshot),
        std::string("Cleanup: ") + (snapshot.polishEnabled ? "on" : "off"),
        "Cleanup model: " + diagnosticsCleanupModelLine(snapshot),
    };
    lines.insert(lines.end(), rest.begin(), rest.end());
    std::string text;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        if (index > 0) {
            text += '\n';
        }
        text += lines[index];
    }
    return text;
}

} // namespace tessary::DictationDiagnostics
