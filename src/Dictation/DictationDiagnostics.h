#pragma once

#include "App/RawValueEnum.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessary {

// What keeps dictation from working, and a plain-text report of the setup it depends on. Pure functions over
// a snapshot that the menu bar fills; nothing here reads the system.
namespace DictationDiagnostics {

// In the order blockers are listed; every case before `cleanupModelMissing` blocks dictation, that one only
// degrades it (text is inserted unpolished).
enum class Blocker {
    setupInProgress,
    setupIncomplete,
    microphoneMissing,
    accessibilityMissing,
    hotkeysInactive,
    speechModelDownloading,
    speechModelMissing,
    cleanupModelMissing,
};

// The facts the blockers and the report are judged from.
struct Snapshot {
    std::string appVersion;
    std::string build;
    std::string osVersion;
    bool completedOnboarding = false;
    bool onboardingOnScreen = false;
    bool setupIncomplete = false;
    bool dictationBlocked = false;
    bool microphoneGranted = false;
    bool accessibilityGranted = false;
    // "active", "needsPermission" or "inactive".
    std::string hotkeyStatus;
    bool speechModelInstalled = false;
    // The name of the speech model that runs; empty when it is not known.
    std::string speechModelName;
    bool speechModelDownloading = false;
    std::string speechModelCaption;
    bool polishEnabled = false;
    std::string cleanupTierID;
    bool cleanupModelInstalled = false;
    // The stored key names ("fn", "space", …).
    std::string pushToTalkKey;
    std::string lockKey;
    bool lockKeyEnabled = false;
    // The stored name of the insert method: "Paste" or "Type".
    std::string insertMethod;
    bool pillVisible = false;
    bool pillRestHidden = false;
};

// The one-line text the menu bar shows for a blocker.
std::string_view headline(Blocker blocker);
// False only for the blocker that degrades dictation instead of stopping it.
bool blocksDictation(Blocker blocker);

// Every blocker the snapshot shows, in declaration order, each at most once.
std::vector<Blocker> blockers(const Snapshot& snapshot);
// The first listed blocker that blocks dictation, else the first listed one, else none.
std::optional<Blocker> primaryBlocker(const Snapshot& snapshot);
// The report lines joined by line feeds, without a final one.
std::string report(const Snapshot& snapshot);

} // namespace DictationDiagnostics

// Each blocker's raw value is its case name.
template <> struct RawValues<DictationDiagnostics::Blocker> {
    using B = DictationDiagnostics::Blocker;
    static constexpr std::array<std::pair<B, std::string_view>, 8> cases { {
        { B::setupInProgress, "setupInProgress" },
        { B::setupIncomplete, "setupIncomplete" },
        { B::microphoneMissing, "microphoneMissing" },
        { B::accessibilityMissing, "accessibilityMissing" },
        { B::hotkeysInactive, "hotkeysInactive" },
        { B::speechModelDownloading, "speechModelDownloading" },
        { B::speechModelMissing, "speechModelMissing" },
        { B::cleanupModelMissing, "cleanupModelMissing" },
    } };
};

} // namespace tessary
