// Selection polish on a private desktop: the selection is read through AT-SPI from the accessibility test
// application, checked again by the real insertion verifier and pasted back with the real paste
// transaction over the X clipboard and XTest. Only the polish service is scripted.
#include "App/AppState.h"
#include "App/FakeGeneralPasteboard.h"
#include "Data/StoreEnvironment.h"
#include "Dictation/AccessibilityTakeTargets.h"
#include "Dictation/DictationCoordinator.h"
#include "Dictation/FakeDictationPolish.h"
#include "Dictation/FakeMicrophoneAccess.h"
#include "Dictation/FakeSoundCuePlayer.h"
#include "Dictation/FakeSpeechWarmUp.h"
#include "Dictation/FakeTakeRecorder.h"
#include "Dictation/FakeTakeTranscriber.h"
#include "Dictation/InserterTakeDelivery.h"
#include "Foundation/Logger.h"
#include "Foundation/ManualClock.h"
#include "Foundation/MemorySettingsStore.h"
#include "Insertion/ClipboardPasteInserter.h"
#include "Insertion/InsertionVerifier.h"
#include "Insertion/SelectionCopier.h"
#include "Insertion/SyntheticPasteKeyPoster.h"
#include "Insertion/TextInsertionCoordinator.h"
#include "Insertion/TextInsertionError.h"
#include "Platform/Accessibility/AtspiAccessibilityClient.h"
#include "Platform/Clipboard/XInputClipboardKeyWatch.h"
#include "Platform/Clipboard/XcbClipboard.h"
#include "Platform/Input/XTestSyntheticKeyboard.h"
#include "Platform/Workspace/X11Workspace.h"
#include "support/AccessibilityTestDesktop.h"
#include "support/MainLoop.h"
#include "support/TestStoreFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace tessary {
namespace {

using namespace std::chrono_literals;

// Selection polish only pastes; a typed delivery would be a fault.
class RefusingTypingInserter final : public TextInserter {
public:
    Async<void> insert(std::string, AppContext, std::int64_t) override
    {
        ADD_FAILURE() << "selection polish typed its text";
        throw TextInsertionError(TextInsertionError::Case::typingFailed);
        co_return;
    }
};

class SelectionPolishDesktopTest : public ::testing::Test {
protected:
    SelectionPolishDesktopTest()
    {
        accessibility.requestTrust();
        clipboard = platform::XcbClipboard::open();
        keyWatch = platform::XInputClipboardKeyWatch::open();
        if (!clipboard || !keyWatch) {
            return;
        }
        paste = std::make_unique<ClipboardPasteInserter>(
            *clipboard, keyWatch.get(), pasteKeys, verifier, clock);
        copier = std::make_unique<SelectionCopier>(*clipboard, *paste, keyboard, verifier, clock);
        inserter = std::make_unique<TextInsertionCoordinator>(verifier, *paste, typing);
        delivery = std::make_unique<InserterTakeDelivery>(*inserter, *paste, *copier);
        coordinator = std::make_unique<DictationCoordinator>(
            DictationCoordinator::Services { recorder, levelMeter, transcriber, speechWarmUp, speechStatus,
                targets, *delivery, polish, microphone, cues, vocabulary, replacements, recordings, clock });
        coordinator->onStage = [this](const DictationStage& stage) { stages.push_back(stage); };
        coordinator->bind(*state);
        PolishResult result;
        result.text = polishedText;
        result.modelRan = true;
        result.path = "modelRan";
        polish.result = result;
    }

    void SetUp() override
    {
        ASSERT_NE(clipboard, nullptr);
        ASSERT_NE(keyWatch, nullptr);
        ASSERT_TRUE(keyboard.isAvailable());
    }

    void TearDown() override
    {
        // Lets a paste transaction settle and give the clipboard back before the next test.
        advanceWhileServing(4s);
        coordinator.reset();
        testing::drainMainLoop();
        state.reset();
        testing::drainMainLoop();
    }

    // Puts the text into the editor, selects all of it and waits until AT-SPI shows that selection in front.
    void selectWholeEditor(const std::string& text)
    {
        app.run("text editor " + text);
        app.run("select editor 0 " + std::to_string(text.size()));
        app.run("focus editor");
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < deadline) {
            const auto context = AppContext::current(verifier);
            if (context.processID == app.pid() && context.focusSnapshot
                && context.focusSnapshot->value == text
                && context.focusSnapshot->selectedRangeLength == static_cast<std::int64_t>(text.size())
                && verifier.selectedText(context)) {
                return;
            }
            std::this_thread::sleep_for(50ms);
        }
        throw std::runtime_error("the editor's selection never showed");
    }

    bool ended() const
    {
        return std::any_of(stages.begin(), stages.end(), [](const DictationStage& stage) {
            return stage.kind == DictationStage::Kind::done || stage.kind == DictationStage::Kind::copyOffer
                || stage.kind == DictationStage::Kind::notice;
        });
    }

    // Serves the X connections while the manual clock moves on in small steps.
    void advanceWhileServing(Clock::Duration duration)
    {
        for (Clock::Duration elapsed {}; elapsed < duration; elapsed += 5ms) {
            clock.advance(5ms);
            testing::drainMainLoop();
        }
    }

    // Runs the selection polish until it shows its ending; the clock moves only while the run waits on it.
    void polishUntilEnded()
    {
        ASSERT_TRUE(coordinator->polishSelection());
        EXPECT_TRUE(testing::pumpUntil([&] {
            if (clock.sleeperCount() > 0) {
                clock.advance(5ms);
            }
            return ended() && !coordinator->isProcessing();
        })) << ::testing::PrintToString(logs->messages());
    }

    const std::string polishedText = "The report.";
    testing::AccessibilityTestApp& app = testing::AccessibilityTestDesktop::shared().app;
    platform::AtspiAccessibilityClient accessibility;
    platform::X11Workspace workspace;
    InsertionVerifier verifier { accessibility, workspace };
    std::unique_ptr<platform::XcbClipboard> clipboard;
    std::unique_ptr<platform::XInputClipboardKeyWatch> keyWatch;
    platform::XTestSyntheticKeyboard keyboard;
    SyntheticPasteKeyPoster pasteKeys { keyboard };
    ManualClock clock;
    RefusingTypingInserter typing;
    std::unique_ptr<ClipboardPasteInserter> paste;
    std::unique_ptr<SelectionCopier> copier;
    std::unique_ptr<TextInsertionCoordinator> inserter;
    std::unique_ptr<InserterTakeDelivery> delivery;
    AccessibilityTakeTargets targets { verifier };

    ScopedLogCapture logs;
    MemorySettingsStore settings;
    testing::TestStoreFiles storeFiles;
    FakeGeneralPasteboard pasteboard;
    std::unique_ptr<AppState> state = std::make_unique<AppState>(
        settings, clock, pasteboard, storeFiles.files(), storeFiles.dataFolder());
    StoreEnvironment environment { storeFiles.files(), clock, state->saveFailures(),
        storeFiles.dataFolder() };
    VocabStore vocabulary { environment };
    ReplacementStore replacements { environment };
    RecordingStore recordings { clock, storeFiles.dataFolder() };
    AudioLevelMeter levelMeter { clock };
    SpeechModelStatus speechStatus;
    FakeTakeRecorder recorder;
    FakeTakeTranscriber transcriber;
    FakeSpeechWarmUp speechWarmUp;
    FakeDictationPolish polish;
    FakeMicrophoneAccess microphone;
    FakeSoundCuePlayer cues;
    std::vector<DictationStage> stages;
    std::unique_ptr<DictationCoordinator> coordinator;
};

TEST_F(SelectionPolishDesktopTest, TheSelectedTextIsReplacedByThePolishedTextInTheEditor)
{
    selectWholeEditor("teh report");
    polishUntilEnded();

    ASSERT_EQ(polish.processRequests.size(), 1u);
    EXPECT_EQ(polish.processRequests[0].raw, "teh report");
    EXPECT_EQ(polish.processRequests[0].purpose, PolishPurpose::selection);
    EXPECT_TRUE(testing::pumpUntil([&] { return app.valueOf("editor") == polishedText; }))
        << app.valueOf("editor");
    ASSERT_FALSE(stages.empty());
    EXPECT_EQ(stages.back(), DictationStage::done());
    const auto& history = state->sessions().entries();
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].source, "selection");
    EXPECT_EQ(history[0].raw, "teh report");
    EXPECT_EQ(history[0].polished, polishedText);
}

TEST_F(SelectionPolishDesktopTest, ASelectionMovedWhilePolishingLeavesTheEditorAloneAndOffersTheCopy)
{
    selectWholeEditor("teh report");
    polish.duringProcess = [this] { app.run("select editor 0 3"); };
    polishUntilEnded();

    EXPECT_EQ(app.valueOf("editor"), "teh report");
    ASSERT_FALSE(stages.empty());
    EXPECT_EQ(stages.back(), DictationStage::copyOffer(polishedText, "No paste area selected"));
    const auto& history = state->sessions().entries();
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].source, "selection");
    EXPECT_EQ(history[0].polished, polishedText);
}

} // namespace
} // namespace tessary
