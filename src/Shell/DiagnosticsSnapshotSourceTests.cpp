#include "Shell/DiagnosticsCopyItem.h"
#include "Shell/DiagnosticsSnapshotSource.h"
#include "Shell/ShellStateFixture.h"

namespace tessary {
namespace {

using namespace std::chrono_literals;
using DictationDiagnostics::Blocker;
using Facts = DiagnosticsSnapshotSource::ServiceFacts;

class DiagnosticsSnapshotTest : public testing::ShellStateFixture {
protected:
    DiagnosticsSnapshotSource source(std::optional<Facts> facts)
    {
        return DiagnosticsSnapshotSource(
            *state, onboarding, [facts] { return facts; }, "1.4.2");
    }

    void activateSecondTier()
    {
        PolishTier first { .id = "first", .name = "First" };
        PolishTier second { .id = "second", .name = "Second" };
        second.active = true;
        state->setPolishTiers({ first, second });
    }
};

TEST_F(DiagnosticsSnapshotTest, WithoutServicesUsesTheDefaultsAndListsTheKeysAsInactive)
{
    activateSecondTier();
    const auto snapshot = source(std::nullopt).snapshot();
    EXPECT_TRUE(snapshot.microphoneGranted);
    EXPECT_TRUE(snapshot.accessibilityGranted);
    EXPECT_EQ(snapshot.hotkeyStatus, "inactive");
    EXPECT_TRUE(snapshot.speechModelInstalled);
    EXPECT_FALSE(snapshot.speechModelDownloading);
    EXPECT_EQ(snapshot.speechModelCaption, "");
    EXPECT_TRUE(snapshot.cleanupModelInstalled);
    EXPECT_EQ(snapshot.cleanupTierID, state->polishTiers()[1].id);
    EXPECT_EQ(snapshot.build, "?");
    EXPECT_EQ(snapshot.appVersion, "1.4.2");
    EXPECT_FALSE(snapshot.osVersion.empty());

    defaults.set("completedOnboarding", true);
    EXPECT_EQ(DictationDiagnostics::blockers(source(std::nullopt).snapshot()),
        std::vector { Blocker::hotkeysInactive });
}

TEST_F(DiagnosticsSnapshotTest, TakesTheGraphsFactsAndTheSetupWindowsStatus)
{
    const Facts facts { .microphoneMissing = true,
        .accessibilityMissing = false,
        .hotkeyStatus = HotkeyManager::Status::needsPermission,
        .speechModelInstalled = false,
        .speechModelDownloading = true,
        .speechModelCaption = "41% of 600 MB",
        .activeTier = "q6",
        .cleanupModelInstalled = false };
    onboarding.setActive(true);
    onboarding.setDictationBlocked(true);
    state->setInsertMethod(InsertMethod::type);
    state->setPillRestHidden(true);

    const auto snapshot = source(facts).snapshot();
    EXPECT_FALSE(snapshot.microphoneGranted);
    EXPECT_TRUE(snapshot.accessibilityGranted);
    EXPECT_EQ(snapshot.hotkeyStatus, "needsPermission");
    EXPECT_FALSE(snapshot.speechModelInstalled);
    EXPECT_TRUE(snapshot.speechModelDownloading);
    EXPECT_EQ(snapshot.speechModelCaption, "41% of 600 MB");
    EXPECT_EQ(snapshot.cleanupTierID, "q6");
    EXPECT_FALSE(snapshot.cleanupModelInstalled);
    EXPECT_TRUE(snapshot.onboardingOnScreen);
    EXPECT_TRUE(snapshot.dictationBlocked);
    EXPECT_FALSE(snapshot.setupIncomplete);
    EXPECT_FALSE(snapshot.completedOnboarding);
    EXPECT_EQ(snapshot.insertMethod, "Type");
    EXPECT_TRUE(snapshot.pillRestHidden);
    EXPECT_EQ(snapshot.pushToTalkKey, state->pushToTalkKey());

    state->setInsertMethod(InsertMethod::paste);
    EXPECT_EQ(source(facts).snapshot().insertMethod, "Paste");
}

TEST_F(DiagnosticsSnapshotTest, CopyPutsTheReportWithoutDictatedTextOnTheClipboard)
{
    DictationEntry entry;
    entry.polished = "My secret words.";
    state->sessions().setEntries({ entry });
    const auto snapshots = source(std::nullopt);
    DiagnosticsCopyItem item(*state, snapshots, clock);

    item.copy();
    ASSERT_TRUE(pasteboard.text());
    EXPECT_EQ(*pasteboard.text(), DictationDiagnostics::report(snapshots.snapshot()));
    EXPECT_EQ(pasteboard.text()->find("secret"), std::string::npos);
    EXPECT_EQ(state->toast(), "Diagnostics copied");
}

TEST_F(DiagnosticsSnapshotTest, ShowsCopiedUntilTwoSecondsAfterTheLastCopy)
{
    const auto snapshots = source(std::nullopt);
    DiagnosticsCopyItem item(*state, snapshots, clock);
    EXPECT_EQ(item.entry().title, "Copy diagnostics");
    EXPECT_FALSE(item.entry().checked);
    EXPECT_EQ(item.entry().tooltip,
        "Copies a plain-text summary of this computer’s setup. No dictation text is included.");

    item.entry().action();
    clock.advance(1500ms);
    EXPECT_EQ(item.entry().title, "Copied");
    EXPECT_TRUE(item.entry().checked);
    item.copy();
    clock.advance(1500ms);
    EXPECT_EQ(item.entry().title, "Copied");
    clock.advance(500ms);
    EXPECT_EQ(item.entry().title, "Copy diagnostics");
    EXPECT_FALSE(item.entry().checked);
}

} // namespace
} // namespace tessary
