#include "Dictation/DictationDiagnostics.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace tessary {
namespace {

using DictationDiagnostics::Blocker;
using DictationDiagnostics::Snapshot;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A machine where everything dictation needs is in place.
Snapshot readyMachine()
{
    Snapshot snapshot;
    snapshot.appVersion = "1.4.2";
    snapshot.build = "381";
    snapshot.osVersion = "Debian GNU/Linux 13 (trixie)";
    snapshot.completedOnboarding = true;
    snapshot.microphoneGranted = true;
    snapshot.accessibilityGranted = true;
    snapshot.hotkeyStatus = "active";
    snapshot.speechModelInstalled = true;
    snapshot.polishEnabled = true;
    snapshot.cleanupTierID = "qwen4b";
    snapshot.cleanupModelInstalled = true;
    snapshot.pushToTalkKey = "fn";
    snapshot.lockKey = "space";
    snapshot.lockKeyEnabled = true;
    snapshot.insertMethod = "Paste";
    snapshot.pillVisible = true;
    return snapshot;
}

Snapshot machineWith(const std::function<void(Snapshot&)>& change)
{
    auto snapshot = readyMachine();
    change(snapshot);
    return snapshot;
}

std::vector<std::string> reportLines(const Snapshot& snapshot)
{
    std::vector<std::string> lines;
    std::stringstream text(DictationDiagnostics::report(snapshot));
    for (std::string line; std::getline(text, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The report line that starts with the prefix; fails the test when there is none.
std::string reportLine(const Snapshot& snapshot, const std::string& prefix)
{
    for (const auto& line : reportLines(snapshot)) {
        if (line.starts_with(prefix)) {
            return line;
        }
    }
    ADD_FAILURE() << "no line starting with " << prefix;
    return {};
}

TEST(DictationDiagnosticsTest, AFullySetUpMachineHasNoBlockerAndIsReady)
{
    const auto snapshot = readyMachine();
    EXPECT_THAT(DictationDiagnostics::blockers(snapshot), IsEmpty());
    EXPECT_EQ(DictationDiagnostics::primaryBlocker(snapshot), std::nullopt);
    EXPECT_EQ(reportLines(snapshot).at(4), "Dictation: ready");
}

TEST(DictationDiagnosticsTest, ListsEachBlockerTheSnapshotShowsInDeclarationOrder)
{
    struct Case {
        const char* name;
        std::function<void(Snapshot&)> change;
        std::vector<Blocker> expected;
    };
    const Case cases[] = {
        { "first-run window up hides the model and hotkey blockers",
            [](Snapshot& s) {
                s.onboardingOnScreen = true;
                s.completedOnboarding = false;
                s.hotkeyStatus = "inactive";
                s.speechModelInstalled = false;
                s.speechModelDownloading = true;
                s.cleanupModelInstalled = false;
            },
            { Blocker::setupInProgress } },
        { "first-run window up still shows missing permissions",
            [](Snapshot& s) {
                s.onboardingOnScreen = true;
                s.microphoneGranted = false;
                s.accessibilityGranted = false;
            },
            { Blocker::setupInProgress, Blocker::microphoneMissing, Blocker::accessibilityMissing } },
        { "onboarding never completed, window closed", [](Snapshot& s) { s.completedOnboarding = false; },
            { Blocker::setupIncomplete } },
        { "setup left unfinished this session", [](Snapshot& s) { s.setupIncomplete = true; },
            { Blocker::setupIncomplete } },
        { "both setup facts give the blocker once",
            [](Snapshot& s) {
                s.setupIncomplete = true;
                s.completedOnboarding = false;
            },
            { Blocker::setupIncomplete } },
        { "accessibility off hides inactive hotkeys",
            [](Snapshot& s) {
                s.accessibilityGranted = false;
                s.hotkeyStatus = "inactive";
            },
            { Blocker::accessibilityMissing } },
        { "hotkeys inactive", [](Snapshot& s) { s.hotkeyStatus = "inactive"; },
            { Blocker::hotkeysInactive } },
        { "hotkeys needing permission are never a blocker",
            [](Snapshot& s) { s.hotkeyStatus = "needsPermission"; }, {} },
        { "speech model downloading",
            [](Snapshot& s) {
                s.speechModelInstalled = false;
                s.speechModelDownloading = true;
            },
            { Blocker::speechModelDownloading } },
        { "speech model missing", [](Snapshot& s) { s.speechModelInstalled = false; },
            { Blocker::speechModelMissing } },
        { "an installed speech model that downloads again is no blocker",
            [](Snapshot& s) { s.speechModelDownloading = true; }, {} },
        { "cleanup model missing", [](Snapshot& s) { s.cleanupModelInstalled = false; },
            { Blocker::cleanupModelMissing } },
        { "cleanup model missing with polishing off",
            [](Snapshot& s) {
                s.cleanupModelInstalled = false;
                s.polishEnabled = false;
            },
            {} },
        { "microphone and cleanup model missing",
            [](Snapshot& s) {
                s.microphoneGranted = false;
                s.cleanupModelInstalled = false;
            },
            { Blocker::microphoneMissing, Blocker::cleanupModelMissing } },
        { "everything wrong with the window closed",
            [](Snapshot& s) {
                s.completedOnboarding = false;
                s.microphoneGranted = false;
                s.hotkeyStatus = "inactive";
                s.speechModelInstalled = false;
                s.cleanupModelInstalled = false;
            },
            { Blocker::setupIncomplete, Blocker::microphoneMissing, Blocker::hotkeysInactive,
                Blocker::speechModelMissing, Blocker::cleanupModelMissing } },
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(DictationDiagnostics::blockers(machineWith(testCase.change)), testCase.expected);
    }
}

TEST(DictationDiagnosticsTest, PrimaryBlockerIsTheFirstThatBlocksElseTheFirstListed)
{
    const auto onlyCleanup = machineWith([](Snapshot& s) { s.cleanupModelInstalled = false; });
    EXPECT_EQ(DictationDiagnostics::primaryBlocker(onlyCleanup), Blocker::cleanupModelMissing);
    EXPECT_EQ(reportLines(onlyCleanup).at(4), "Dictation: degraded");

    const auto micAndCleanup = machineWith([](Snapshot& s) {
        s.microphoneGranted = false;
        s.cleanupModelInstalled = false;
    });
    EXPECT_EQ(DictationDiagnostics::primaryBlocker(micAndCleanup), Blocker::microphoneMissing);
    EXPECT_EQ(reportLines(micAndCleanup).at(4), "Dictation: blocked");

    const auto setupAndSpeech = machineWith([](Snapshot& s) {
        s.setupIncomplete = true;
        s.speechModelInstalled = false;
    });
    EXPECT_EQ(DictationDiagnostics::primaryBlocker(setupAndSpeech), Blocker::setupIncomplete);
}

TEST(DictationDiagnosticsTest, OnlyTheCleanupModelDegradesInsteadOfBlocking)
{
    for (const auto blocker : allCases<Blocker>()) {
        SCOPED_TRACE(std::string(rawValue(blocker)));
        EXPECT_EQ(DictationDiagnostics::blocksDictation(blocker), blocker != Blocker::cleanupModelMissing);
    }
}

TEST(DictationDiagnosticsTest, HeadlinesUseTypographicPunctuationAndTheLinuxFunctionKey)
{
    const std::pair<Blocker, const char*> cases[] = {
        { Blocker::setupInProgress, "Setup is open \u2014 dictation resumes when you finish it" },
        { Blocker::setupIncomplete, "Setup isn\u2019t finished \u2014 dictation may not work yet" },
        { Blocker::microphoneMissing, "Microphone access is off \u2014 Tessary can\u2019t hear you" },
        { Blocker::accessibilityMissing,
            "Accessibility is off \u2014 Tessary can\u2019t type for you or see your Right Ctrl key" },
        { Blocker::hotkeysInactive, "Dictation keys aren\u2019t listening" },
        { Blocker::speechModelDownloading,
            "Still downloading the speech model \u2014 dictation starts when it lands" },
        { Blocker::speechModelMissing,
            "The speech model isn\u2019t installed \u2014 dictation can\u2019t run" },
        { Blocker::cleanupModelMissing,
            "The cleanup model isn\u2019t installed \u2014 dictation inserts raw text" },
    };
    ASSERT_EQ(std::size(cases), allCases<Blocker>().size());
    for (const auto& [blocker, headline] : cases) {
        SCOPED_TRACE(std::string(rawValue(blocker)));
        EXPECT_EQ(DictationDiagnostics::headline(blocker), headline);
    }
}

TEST(DictationDiagnosticsTest, BlockerRawValuesAreExactlyTheCaseNames)
{
    const std::pair<const char*, std::optional<Blocker>> cases[] = {
        { "setupInProgress", Blocker::setupInProgress },
        { "setupIncomplete", Blocker::setupIncomplete },
        { "microphoneMissing", Blocker::microphoneMissing },
        { "accessibilityMissing", Blocker::accessibilityMissing },
        { "hotkeysInactive", Blocker::hotkeysInactive },
        { "speechModelDownloading", Blocker::speechModelDownloading },
        { "speechModelMissing", Blocker::speechModelMissing },
        { "cleanupModelMissing", Blocker::cleanupModelMissing },
        { "MicrophoneMissing", std::nullopt },
        { " setupInProgress", std::nullopt },
        { "setupInProgress ", std::nullopt },
        { "microphone_missing", std::nullopt },
        { "", std::nullopt },
    };
    for (const auto& [text, blocker] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(fromRawValue<Blocker>(text), blocker);
        if (blocker) {
            EXPECT_EQ(rawValue(*blocker), text);
        }
    }
}

TEST(DictationDiagnosticsTest, GoldenReportForMicrophoneAndCleanupModelMissing)
{
    const auto snapshot = machineWith([](Snapshot& s) {
        s.microphoneGranted = false;
        s.cleanupModelInstalled = false;
    });
    const std::string expected
        = "Tessary diagnostics\n"
          "App: 1.4.2 (381)\n"
          "Linux: Debian GNU/Linux 13 (trixie)\n"
          "\n"
          "Dictation: blocked\n"
          "  - Microphone access is off \u2014 Tessary can\u2019t hear you\n"
          "  - The cleanup model isn\u2019t installed \u2014 dictation inserts raw text\n"
          "\n"
          "Onboarding completed: yes\n"
          "Onboarding on screen: no\n"
          "Setup incomplete this session: no\n"
          "Dictation paused by setup: no\n"
          "\n"
          "Microphone: NOT granted\n"
          "Accessibility: granted\n"
          "Hotkey listeners: active\n"
          "Push-to-talk: Right Ctrl\n"
          "Lock key: space\n"
          "Insert method: Paste\n"
          "Pill: on\n"
          "\n"
          "Speech model: installed\n"
          "Cleanup: on\n"
          "Cleanup model: D1 Azu (qwen4b) \u2014 not installed";
    EXPECT_EQ(DictationDiagnostics::report(snapshot), expected);
}

TEST(DictationDiagnosticsTest, ReportLinesRenderEachSettingAndComponent)
{
    struct Case {
        const char* name;
        std::function<void(Snapshot&)> change;
        const char* prefix;
        const char* line;
    };
    const Case cases[] = {
        { "missing bundle versions",
            [](Snapshot& s) {
                s.appVersion = "?";
                s.build = "?";
            },
            "App: ", "App: ? (?)" },
        { "onboarding not completed, window closed", [](Snapshot& s) { s.completedOnboarding = false; },
            "Onboarding on screen: ", "Onboarding on screen: no" },
        { "onboarding completed flag", [](Snapshot& s) { s.completedOnboarding = false; },
            "Onboarding completed: ", "Onboarding completed: no" },
        { "window up", [](Snapshot& s) { s.onboardingOnScreen = true; },
            "Onboarding on screen: ", "Onboarding on screen: yes" },
        { "setup incomplete", [](Snapshot& s) { s.setupIncomplete = true; },
            "Setup incomplete this session: ", "Setup incomplete this session: yes" },
        { "paused by setup", [](Snapshot& s) { s.dictationBlocked = true; },
            "Dictation paused by setup: ", "Dictation paused by setup: yes" },
        { "accessibility refused", [](Snapshot& s) { s.accessibilityGranted = false; },
            "Accessibility: ", "Accessibility: NOT granted" },
        { "microphone granted", [](Snapshot&) {}, "Microphone: ", "Microphone: granted" },
        { "hotkey status as given", [](Snapshot& s) { s.hotkeyStatus = "needsPermission"; },
            "Hotkey listeners: ", "Hotkey listeners: needsPermission" },
        { "push-to-talk key shown as the desktop names it", [](Snapshot& s) { s.pushToTalkKey = "ctrl+opt"; },
            "Push-to-talk: ", "Push-to-talk: Ctrl+Alt" },
        { "lock key shown as the desktop names it", [](Snapshot& s) { s.lockKey = "shift"; },
            "Lock key: ", "Lock key: Shift" },
        { "lock key off", [](Snapshot& s) { s.lockKeyEnabled = false; }, "Lock key: ", "Lock key: off" },
        { "typing", [](Snapshot& s) { s.insertMethod = "Type"; }, "Insert method: ", "Insert method: Type" },
        { "pill hidden at rest", [](Snapshot& s) { s.pillRestHidden = true; },
            "Pill: ", "Pill: on (hidden at rest)" },
        { "pill off",
            [](Snapshot& s) {
                s.pillVisible = false;
                s.pillRestHidden = true;
            },
            "Pill: ", "Pill: off" },
        { "speech model downloading with a caption",
            [](Snapshot& s) {
                s.speechModelInstalled = false;
                s.speechModelDownloading = true;
                s.speechModelCaption = "Connecting to model server\u2026";
            },
            "Speech model: ", "Speech model: downloading (Connecting to model server\u2026)" },
        { "speech model downloading without a caption",
            [](Snapshot& s) {
                s.speechModelInstalled = false;
                s.speechModelDownloading = true;
            },
            "Speech model: ", "Speech model: downloading" },
        { "speech model missing", [](Snapshot& s) { s.speechModelInstalled = false; },
            "Speech model: ", "Speech model: missing" },
        { "the running speech model by its name",
            [](Snapshot& s) { s.speechModelName = "PocketSphinx US English (built in)"; },
            "Speech model: ", "Speech model: PocketSphinx US English (built in) \u2014 installed" },
        { "a named model that is not on disk",
            [](Snapshot& s) {
                s.speechModelInstalled = false;
                s.speechModelName = "Parakeet TDT 0.6B v3";
            },
            "Speech model: ", "Speech model: missing" },
        { "cleanup off", [](Snapshot& s) { s.polishEnabled = false; }, "Cleanup: ", "Cleanup: off" },
        { "cleanup model installed", [](Snapshot&) {},
            "Cleanup model: ", "Cleanup model: D1 Azu (qwen4b) \u2014 installed" },
        { "cleanup off and its model missing",
            [](Snapshot& s) {
                s.polishEnabled = false;
                s.cleanupModelInstalled = false;
            },
            "Cleanup model: ", "Cleanup model: D1 Azu (qwen4b) \u2014 not installed" },
        { "an unlisted tier", [](Snapshot& s) { s.cleanupTierID = "mistral7b"; },
            "Cleanup model: ", "Cleanup model: Mistral7b (mistral7b) \u2014 installed" },
        { "no tier",
            [](Snapshot& s) {
                s.cleanupTierID.clear();
                s.cleanupModelInstalled = false;
            },
            "Cleanup model: ", "Cleanup model: none \u2014 not installed" },
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(reportLine(machineWith(testCase.change), testCase.prefix), testCase.line);
    }
}

TEST(DictationDiagnosticsTest, ReportOfAReadyMachineHasNoBlockerLinesAndNoFinalLineFeed)
{
    const auto text = DictationDiagnostics::report(readyMachine());
    ASSERT_FALSE(text.empty());
    EXPECT_NE(text.back(), '\n');
    const auto lines = reportLines(readyMachine());
    ASSERT_EQ(lines.size(), 22u);
    for (const std::size_t blank : { 3u, 5u, 10u, 18u }) {
        EXPECT_EQ(lines[blank], "") << "line " << blank + 1;
    }
    EXPECT_EQ(lines[5 - 1], "Dictation: ready");
    EXPECT_EQ(lines[6], "Onboarding completed: yes");
}

} // namespace
} // namespace tessary
