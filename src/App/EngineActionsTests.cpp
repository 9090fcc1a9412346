#include "App/AppState.h"
#include "App/EngineActions.h"
#include "App/FakeGeneralPasteboard.h"
#include "Data/SessionRecord.h"
#include "Foundation/ManualClock.h"
#include "Foundation/MemorySettingsStore.h"
#include "support/MainLoop.h"
#include "support/TestStoreFiles.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

namespace tessary {
namespace {

// Invokes every field of the table once.
void invokeEveryCommand(const EngineActions& actions)
{
    auto id = QUuid::createUuid();
    actions.preWarmMic();
    actions.startDictation();
    actions.polishSelection();
    actions.hasTextSelection();
    actions.lockDictation();
    actions.finishDictation();
    actions.cancelDictation();
    actions.undoDictation();
    actions.discardDictation();
    actions.copyText("text");
    actions.toggleRawPolish(id);
    actions.starEntry(id);
    actions.retryTranscription(id);
    actions.extractAudio(id);
    actions.deleteEntry(id);
    actions.setPushToTalkKey("right-cmd");
    actions.setSelectionPolishEnabled(false);
    actions.setSelectionPolishKey("right-opt");
    actions.setLockKey("tab");
    actions.setLockEnabled(false);
    actions.setKeepMicrophoneReady(true);
    actions.setMicrophone("USB");
    actions.setPillVisibility(false);
    actions.setPillRestHidden(true);
    actions.setSounds(false);
    actions.makePolishModelActive("qwen4b");
    actions.deletePolishModel("qwen4b");
    actions.setPolishEnabled(false);
    actions.transcribeFile(std::filesystem::path("/tmp/talk.wav"));
    actions.addVocabulary("Tessary");
    actions.removeVocabulary(id);
    actions.setDefaultStyle(WritingStyle::formal);
    actions.setCategoryStyle(AppCategory::mail, WritingStyle::casual);
    actions.setInsertMethod(InsertMethod::type);
    actions.setLaunchAtLogin(true);
    actions.setShowDockIcon(false);
    actions.setAppLanguage("Deutsch");
    actions.deleteAllData();
    actions.resetLocalProfile();
}

TEST(EngineActionsDefaultsTest, EveryCommandDoesNothingAndTheQuestionsAnswerNo)
{
    EngineActions actions;
    EXPECT_NO_THROW(invokeEveryCommand(actions));
    EXPECT_FALSE(actions.polishSelection());
    EXPECT_FALSE(actions.hasTextSelection());
}

class EngineActionsMockTest : public ::testing::Test {
protected:
    EngineActionsMockTest()
        : state_(std::make_unique<AppState>(
            store_, clock_, pasteboard_, storeFiles_.files(), storeFiles_.dataFolder()))
        , actions_(EngineActions::mock(*state_))
    {
        store_.clearChangeLog();
    }

    void TearDown() override
    {
        state_.reset();
        testing::drainMainLoop();
    }

    // Puts one entry into the history and returns its identifier.
    QUuid addEntry()
    {
        DictationEntry entry;
        entry.polished = "Hello there.";
        entry.raw = "hello there";
        state_->sessions().setEntries({ entry });
        return entry.id;
    }

    static DictationEntry entryToDelete()
    {
        DictationEntry entry;
        entry.polished = "Delete me.";
        return entry;
    }

    // The history file as written, opened with the test's key.
    std::optional<std::vector<SessionRecord>> savedHistory()
    {
        return storeFiles_.files().load<std::vector<SessionRecord>>(
            storeFiles_.dataFolder() / "history" / "sessions.json");
    }

    MemorySettingsStore store_;
    ManualClock clock_;
    testing::TestStoreFiles storeFiles_;
    FakeGeneralPasteboard pasteboard_;
    std::unique_ptr<AppState> state_;
    EngineActions actions_;
};

struct ToastCase {
    std::string name;
    std::function<void(const EngineActions&)> invoke;
    std::string toast;

    friend void PrintTo(const ToastCase& toast, std::ostream* out) { *out << toast.name; }
};

class EngineActionsToastTest : public EngineActionsMockTest,
                               public ::testing::WithParamInterface<ToastCase> { };

TEST_P(EngineActionsToastTest, ShowsItsToast)
{
    GetParam().invoke(actions_);
    EXPECT_EQ(state_->toast(), GetParam().toast);
}

INSTANTIATE_TEST_SUITE_P(Commands, EngineActionsToastTest,
    ::testing::Values(ToastCase { "CopyText", [](auto& a) { a.copyText("hi"); }, "Copied to clipboard" },
        ToastCase { "StarUnknownEntry", [](auto& a) { a.starEntry(QUuid::createUuid()); }, "Unstarred" },
        ToastCase { "RetryTranscription", [](auto& a) { a.retryTranscription(QUuid::createUuid()); },
            "Retrying transcription (mock)" },
        ToastCase { "ExtractAudio", [](auto& a) { a.extractAudio(QUuid::createUuid()); },
            "Audio extracted to Downloads (mock)" },
        ToastCase { "DeleteUnknownEntry", [](auto& a) { a.deleteEntry(QUuid::createUuid()); }, "Deleted" },
        ToastCase { "SetPushToTalkKey", [](auto& a) { a.setPushToTalkKey("right-cmd"); },
            "Push-to-talk key set to right-cmd" },
        ToastCase { "SetLockKey", [](auto& a) { a.setLockKey("tab"); }, "Lock key set to tab" },
        ToastCase { "PolishOn", [](auto& a) { a.setPolishEnabled(true); }, "Cleanup is back on" },
        ToastCase {
            "PolishOff", [](auto& a) { a.setPolishEnabled(false); }, "Cleanup off, raw transcription only" },
        ToastCase { "TranscribeFile",
            [](auto& a) { a.transcribeFile(std::filesystem::path("/tmp/talk.m4a")); },
            "Transcribing, all on this computer" },
        ToastCase { "TranscribeNoFile", [](auto& a) { a.transcribeFile(std::nullopt); },
            "Transcribing, all on this computer" },
        ToastCase { "AddVocabulary", [](auto& a) { a.addVocabulary("Tessary"); }, "Added to vocabulary" },
        ToastCase { "RemoveVocabulary", [](auto& a) { a.removeVocabulary(QUuid::createUuid()); }, "Removed" },
        ToastCase {
            "DeleteAllData", [](auto& a) { a.deleteAllData(); }, "Deleted writing and recordings (mock)" },
        ToastCase { "ResetLocalProfile", [](auto& a) { a.resetLocalProfile(); },
            "Reset Tessary on this computer (mock)" }),
    [](const auto& info) { return info.param.name; });

TEST_F(EngineActionsMockTest, CommandsWithoutAPreviewChangeNothing)
{
    auto before = state_->polishTiers();
    actions_.startDictation();
    actions_.finishDictation();
    actions_.cancelDictation();
    actions_.setSelectionPolishEnabled(false);
    actions_.setSelectionPolishKey("right-opt");
    actions_.setLockEnabled(false);
    actions_.setKeepMicrophoneReady(true);
    actions_.setMicrophone("USB");
    actions_.setPillVisibility(false);
    actions_.setPillRestHidden(true);
    actions_.setSounds(false);
    actions_.deletePolishModel("qwen4b");
    actions_.setInsertMethod(InsertMethod::type);
    actions_.setLaunchAtLogin(true);
    actions_.setShowDockIcon(false);
    actions_.setAppLanguage("Deutsch");
    actions_.toggleRawPolish(QUuid::createUuid());
    EXPECT_FALSE(actions_.polishSelection());
    EXPECT_FALSE(actions_.hasTextSelection());
    EXPECT_FALSE(state_->toast());
    EXPECT_TRUE(store_.changeLog().empty());
    EXPECT_TRUE(state_->selectionPolishEnabled());
    EXPECT_EQ(state_->microphone(), "Automatic (system input)");
    EXPECT_EQ(state_->insertMethod(), InsertMethod::paste);
    EXPECT_EQ(state_->polishTiers(), before);
}

TEST_F(EngineActionsMockTest, CopyTextPutsTheTextOnThePasteboard)
{
    actions_.copyText("The quick “brown” fox");
    EXPECT_EQ(pasteboard_.text(), "The quick “brown” fox");
}

TEST_F(EngineActionsMockTest, ToggleRawPolishFlipsTheEntryAndSaysWhichTextShows)
{
    auto id = addEntry();
    actions_.toggleRawPolish(id);
    EXPECT_TRUE(state_->sessions().entries()[0].showRaw);
    EXPECT_EQ(state_->toast(), "Cleanup removed, your exact words");
    actions_.toggleRawPolish(id);
    EXPECT_FALSE(state_->sessions().entries()[0].showRaw);
    EXPECT_EQ(state_->toast(), "Cleanup re-applied");
}

TEST_F(EngineActionsMockTest, StarEntryFlipsTheStar)
{
    auto id = addEntry();
    actions_.starEntry(id);
    EXPECT_TRUE(state_->sessions().entries()[0].starred);
    EXPECT_EQ(state_->toast(), "Starred");
    actions_.starEntry(id);
    EXPECT_FALSE(state_->sessions().entries()[0].starred);
    EXPECT_EQ(state_->toast(), "Unstarred");
}

TEST_F(EngineActionsMockTest, StarringAnUnknownEntryChangesNothing)
{
    addEntry();
    auto before = state_->sessions().entries();
    actions_.starEntry(QUuid::createUuid());
    EXPECT_EQ(state_->sessions().entries(), before);
}

TEST_F(EngineActionsMockTest, DeleteEntryRemovesItAndSavesTheEmptyHistory)
{
    state_->sessions().add(entryToDelete());
    state_->sessions().flushPendingSave();
    ASSERT_EQ(savedHistory().value().size(), 1u);
    actions_.deleteEntry(state_->sessions().entries()[0].id);
    EXPECT_TRUE(state_->sessions().entries().empty());
    state_->sessions().flushPendingSave();
    EXPECT_EQ(savedHistory(), std::vector<SessionRecord> {});
}

TEST_F(EngineActionsMockTest, MakingATierActiveSetsTheFlagsWithoutWriting)
{
    actions_.makePolishModelActive("qwen2b");
    for (const auto& tier : state_->polishTiers()) {
        EXPECT_FALSE(tier.active) << tier.id;
    }
    actions_.makePolishModelActive("qwen4b");
    EXPECT_TRUE(state_->polishTiers()[0].active);
    EXPECT_TRUE(store_.changeLog().empty());
    EXPECT_FALSE(state_->toast());
}

TEST_F(EngineActionsMockTest, StyleCommandsAreWrittenThrough)
{
    actions_.setDefaultStyle(WritingStyle::formal);
    EXPECT_EQ(state_->defaultStyle(), WritingStyle::formal);
    EXPECT_EQ(store_.string("wm.defaultStyle"), "Formal");

    actions_.setCategoryStyle(AppCategory::social, WritingStyle::casual);
    EXPECT_EQ(state_->resolvedStyle(AppCategory::social), WritingStyle::casual);
    actions_.setCategoryStyle(AppCategory::mail, std::nullopt);
    EXPECT_FALSE(state_->categoryStyles().count(AppCategory::mail));
    EXPECT_EQ(state_->resolvedStyle(AppCategory::mail), WritingStyle::formal);
    auto stored = store_.dictionary("wm.categoryStyles");
    ASSERT_TRUE(stored);
    EXPECT_FALSE(stored->count("Mail"));
    EXPECT_EQ(stored->at("Social"), SettingScalar(std::string("Casual")));
    EXPECT_FALSE(state_->toast());
}

TEST_F(EngineActionsMockTest, DeleteAllDataEmptiesTheHistoryAndItsFile)
{
    state_->sessions().add(entryToDelete());
    state_->sessions().flushPendingSave();
    ASSERT_EQ(savedHistory().value().size(), 1u);
    actions_.deleteAllData();
    EXPECT_TRUE(state_->sessions().entries().empty());
    state_->sessions().flushPendingSave();
    EXPECT_EQ(savedHistory(), std::vector<SessionRecord> {});
}

TEST_F(EngineActionsMockTest, ACopyOfTheTableOutlivingTheStateDoesNothing)
{
    auto copy = actions_;
    state_.reset();
    testing::drainMainLoop();
    EXPECT_NO_THROW(invokeEveryCommand(copy));
    EXPECT_FALSE(pasteboard_.text());
}

} // namespace
} // namespace tessary
