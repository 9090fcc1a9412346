#include "Dictation/DictationCoordinatorFixture.h"
#include "Insertion/TextInsertionError.h"

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tessary {
namespace {

using namespace dictationtest;
using InsertCase = TextInsertionError::Case;

constexpr const char* selectedRaw = "teh report ";
constexpr const char* selectionPolishedText = "The report.";
constexpr const char* noPasteArea = "No paste area selected";

PolishResult selectionPolish(std::string text, std::string path = "modelRan")
{
    PolishResult result;
    result.text = std::move(text);
    result.modelRan = path == "modelRan";
    result.path = std::move(path);
    result.tier = "qwen4b";
    return result;
}

// The editor's field with a selection of that many units.
AppContext editorSelecting(std::int64_t length = 11)
{
    auto context = fieldOf(TargetSafety::safe);
    context.focusSnapshot->selectedRangeIsAvailable = true;
    context.focusSnapshot->selectedRangeLength = length;
    return context;
}

// A window whose text accessibility cannot read: no focused field, only a focused window.
AppContext opaqueWindowContext()
{
    return appNamed("dev.example.OpaqueAgent");
}

std::exception_ptr insertionError(InsertCase errorCase)
{
    return std::make_exception_ptr(TextInsertionError(errorCase));
}

class SelectionPolishTest : public DictationCoordinatorTest {
protected:
    SelectionPolishTest() { scriptEditorSelection(); }

    // The editor in front with "teh report " selected and readable; a deployed tier polishes it.
    void scriptEditorSelection()
    {
        const auto context = editorSelecting();
        targets.contexts = { context };
        targets.selection = SelectedText { selectedRaw, context };
        targets.selectionCurrent = true;
        targets.opaqueCodexTarget = false;
        targets.continuityAnswer = TargetContinuity::verified;
        polish.manifestAfterReload = true;
        polish.deployedAfterReload = true;
        polish.stages.clear();
        polish.result = selectionPolish(selectionPolishedText);
        polish.echoesRaw = true;
        polish.reloads = 0;
        delivery.insertFailure = nullptr;
        delivery.copiedText.reset();
        delivery.copyFailure = nullptr;
        delivery.copyScript.clear();
        delivery.copies = 0;
    }

    // The selection is readable only as a range, so the run copies it.
    void scriptCopiedSelection(std::optional<std::string> copied = std::string(selectedRaw))
    {
        targets.selection.reset();
        targets.selectionCurrent = false;
        delivery.copiedText = std::move(copied);
    }

    bool polishAndSettle()
    {
        const bool taken = coordinator->polishSelection();
        testing::drainMainLoop();
        return taken;
    }

    void holdPolish()
    {
        polish.gate = AsyncStream<bool>();
        polish.echoesRaw = false;
    }

    void releasePolish()
    {
        polish.gate->send(true);
        testing::drainMainLoop();
    }

    void expectIdleAfterRun()
    {
        EXPECT_FALSE(coordinator->isProcessing());
        EXPECT_FALSE(coordinator->isPolishingSelection());
    }
};

TEST_F(SelectionPolishTest, PolishesTheSelectionAndPastesItOverTheSelectionWithAHistoryEntry)
{
    polish.stages = { PolishStage::loading, PolishStage::generating, PolishStage::idle };
    ASSERT_TRUE(coordinator->polishSelection());
    EXPECT_TRUE(coordinator->isProcessing());
    EXPECT_TRUE(coordinator->isPolishingSelection());
    testing::drainMainLoop();

    EXPECT_EQ(stages,
        (Stages {
            Stage::polishingSelection(), Stage::warming(), Stage::polishingSelection(), Stage::done() }));
    ASSERT_EQ(polish.processRequests.size(), 1u);
    const auto& request = polish.processRequests[0];
    EXPECT_EQ(request.raw, selectedRaw);
    EXPECT_EQ(request.category, wordmere::TextCategory::other);
    EXPECT_EQ(request.style, wordmere::TextStyle::formal);
    EXPECT_EQ(request.cleanup, wordmere::CleanupLevel::light);
    EXPECT_TRUE(request.polishEnabled);
    EXPECT_EQ(request.purpose, PolishPurpose::selection);
    EXPECT_EQ(polish.reloads, 1);

    ASSERT_EQ(delivery.inserts.size(), 1u);
    EXPECT_EQ(delivery.inserts[0].text, selectionPolishedText);
    EXPECT_EQ(delivery.inserts[0].method, InsertMethod::paste);
    EXPECT_TRUE(delivery.inserts[0].context.requiresExactSelection);
    EXPECT_EQ(delivery.inserts[0].context.processID, 700);
    EXPECT_EQ(delivery.copies, 0) << "a readable selection is not copied";

    ASSERT_EQ(history().size(), 1u);
    const auto& entry = history()[0];
    EXPECT_EQ(entry.source, "selection");
    EXPECT_EQ(entry.raw, selectedRaw);
    EXPECT_EQ(entry.polished, selectionPolishedText);
    EXPECT_EQ(entry.polishPath, "modelRan");
    EXPECT_FALSE(entry.storageID);
    EXPECT_EQ(entry.durationSec, 0);
    EXPECT_FALSE(entry.isRawBorn);
    EXPECT_FALSE(entry.showRaw);
    EXPECT_FALSE(entry.starred);
    EXPECT_FALSE(entry.wordCountStored);
    EXPECT_EQ(entry.date, clock.wallNow());
    EXPECT_EQ(state->sessions().keystrokesSaved(), 0);
    EXPECT_TRUE(ledger().empty()) << "a selection polish writes no diagnostic record";
    EXPECT_TRUE(recorder.calls.empty());
    EXPECT_EQ(logs->count("selection polish: selectionStillCurrent=true pastePosted=true opaqueWindow=false",
                  LogLevel::info),
        1u);

    expectIdleAfterRun();
    startAndSettle();
    EXPECT_TRUE(coordinator->isCapturing()) << "the next take is accepted";
}

TEST_F(SelectionPolishTest, EachOutcomeOfTheRunShowsItsStagesAndKeepsHistoryOnlyWhenTheTextWasMade)
{
    struct Case {
        const char* name;
        std::function<void()> script;
        Stages expected;
        std::size_t historyEntries;
        std::size_t inserts;
        std::size_t polishCalls;
    };
    const Stages moved { Stage::polishingSelection(), Stage::failed(),
        Stage::copyOffer(selectionPolishedText, noPasteArea) };
    const auto refused = [](const char* notice) {
        return Stages { Stage::polishingSelection(), Stage::failed(), Stage::notice(notice) };
    };
    const std::vector<Case> cases {
        { "paste done", [] {}, { Stage::polishingSelection(), Stage::done() }, 1, 1, 1 },
        { "the selection copy throws",
            [this] {
                scriptCopiedSelection();
                delivery.copyFailure = insertionError(InsertCase::pasteboardLost);
            },
            { Stage::failed(), Stage::notice("Select the text again \u00b7 retry") }, 0, 0, 0 },
        { "a range-only selection whose copy gives nothing", [this] { scriptCopiedSelection(std::nullopt); },
            { Stage::failed(), Stage::notice("Can't read the selected text") }, 0, 0, 0 },
        { "a blank selection", [this] { scriptCopiedSelection(" \n\t \n"); },
            { Stage::failed(), Stage::notice("Can't read the selected text") }, 0, 0, 0 },
        { "a selection of Unicode white space only",
            [this] { scriptCopiedSelection("\u00a0\u2028\u3000\u2003\u0085"); },
            { Stage::failed(), Stage::notice("Can't read the selected text") }, 0, 0, 0 },
        { "a word between Unicode spaces is polished",
            [this] { scriptCopiedSelection("\u3000teh report\u00a0"); },
            { Stage::polishingSelection(), Stage::done() }, 1, 1, 1 },
        { "an empty readable selection", [this] { targets.selection->text.clear(); },
            { Stage::failed(), Stage::notice("Can't read the selected text") }, 0, 0, 0 },
        { "blank text from an opaque target",
            [this] {
                targets.contexts = { opaqueWindowContext() };
                targets.opaqueCodexTarget = true;
                scriptCopiedSelection("  \n");
            },
            {}, 0, 0, 0 },
        { "no installed manifest", [this] { polish.manifestAfterReload = false; },
            { Stage::failed(), Stage::notice("Download the model first") }, 0, 0, 0 },
        { "the active tier is not deployed", [this] { polish.deployedAfterReload = false; },
            { Stage::failed(), Stage::notice("Download the model first") }, 0, 0, 0 },
        { "contextOverflow", [this] { polish.result = selectionPolish("", "contextOverflow"); },
            refused("Select a shorter section"), 0, 0, 1 },
        { "notDeployed", [this] { polish.result = selectionPolish("", "notDeployed"); },
            refused("Download the model first"), 0, 0, 1 },
        { "loadFailed", [this] { polish.result = selectionPolish("", "loadFailed"); },
            refused("Model couldn't load \u00b7 retry"), 0, 0, 1 },
        { "generateFailed", [this] { polish.result = selectionPolish("", "generateFailed"); },
            refused("Polish failed \u00b7 try again"), 0, 0, 1 },
        { "a rejected text keeps the refusal even with a text",
            [this] { polish.result = selectionPolish("The report.", "modelRejectedStructural"); },
            refused("Polish failed \u00b7 try again"), 0, 0, 1 },
        { "modelRan with an empty text",
            [this] {
                polish.result = selectionPolish("");
                polish.echoesRaw = false;
            },
            refused("Polish failed \u00b7 try again"), 0, 0, 1 },
        { "the selection moved while polishing", [this] { targets.selectionCurrent = false; }, moved, 1, 0,
            1 },
        { "a copied selection whose second copy matches", [this] { scriptCopiedSelection(); },
            { Stage::polishingSelection(), Stage::done() }, 1, 1, 1 },
        { "a copied selection whose second copy differs",
            [this] {
                scriptCopiedSelection();
                delivery.copyScript = { std::string(selectedRaw), std::string("teh report, edited") };
            },
            moved, 1, 0, 1 },
        { "a copied selection whose second copy gives nothing",
            [this] {
                scriptCopiedSelection();
                delivery.copyScript = { std::string(selectedRaw), std::nullopt };
            },
            moved, 1, 0, 1 },
        { "a copied selection whose field changed is not copied again",
            [this] {
                scriptCopiedSelection();
                targets.continuityAnswer = TargetContinuity::selectionChanged;
            },
            moved, 1, 0, 1 },
        { "a copied selection after another application came in front",
            [this] {
                scriptCopiedSelection();
                targets.contexts = { editorSelecting(), appNamed("org.gnome.Terminal") };
                targets.contexts[1].processID = 812;
            },
            moved, 1, 0, 1 },
        { "the paste is refused for a password field",
            [this] { delivery.insertFailure = insertionError(InsertCase::sensitiveField); },
            refused("protected field"), 0, 1, 1 },
        { "the paste fails otherwise",
            [this] { delivery.insertFailure = insertionError(InsertCase::targetUnavailable); }, moved, 1, 1,
            1 },
        { "the paste fails with a foreign error",
            [this] { delivery.insertFailure = std::make_exception_ptr(std::runtime_error("bus gone")); },
            moved, 1, 1, 1 },
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        freshCase();
        scriptEditorSelection();
        testCase.script();
        EXPECT_TRUE(polishAndSettle());
        EXPECT_EQ(stages, testCase.expected);
        EXPECT_EQ(history().size(), testCase.historyEntries);
        EXPECT_EQ(delivery.inserts.size(), testCase.inserts);
        EXPECT_EQ(polish.processRequests.size(), testCase.polishCalls);
        for (const auto& entry : history()) {
            EXPECT_EQ(entry.source, "selection");
            EXPECT_EQ(entry.polished, selectionPolishedText);
        }
        expectIdleAfterRun();
    }
}

TEST_F(SelectionPolishTest, ARefusedPolishLogsItsPathAndTheSelectionLength)
{
    polish.result = selectionPolish("", "contextOverflow");
    polish.echoesRaw = false;
    targets.selection->text = "caf\u00e9 menu";
    EXPECT_TRUE(polishAndSettle());
    EXPECT_EQ(
        logs->count("selection polish refused path=contextOverflow empty=true inputChars=9", LogLevel::error),
        1u)
        << ::testing::PrintToString(logs->messages());
}

TEST_F(SelectionPolishTest, ACopiedSelectionIsCopiedTwiceAndPastedOnlyWhenBothCopiesAgree)
{
    scriptCopiedSelection();
    EXPECT_TRUE(polishAndSettle());
    EXPECT_EQ(delivery.copies, 2);
    ASSERT_EQ(polish.processRequests.size(), 1u);
    EXPECT_EQ(polish.processRequests[0].raw, selectedRaw);
    ASSERT_EQ(delivery.inserts.size(), 1u);
    EXPECT_TRUE(delivery.inserts[0].context.requiresExactSelection);
}

TEST_F(SelectionPolishTest, AnOpaqueTargetIsCopiedAndPastedWithoutAnExactSelection)
{
    targets.contexts = { opaqueWindowContext() };
    targets.opaqueCodexTarget = true;
    scriptCopiedSelection();
    EXPECT_TRUE(polishAndSettle());
    EXPECT_EQ(stages, (Stages { Stage::polishingSelection(), Stage::done() }));
    EXPECT_EQ(delivery.copies, 2);
    ASSERT_EQ(delivery.inserts.size(), 1u);
    EXPECT_FALSE(delivery.inserts[0].context.requiresExactSelection);
    EXPECT_EQ(logs->count("selection polish: selectionStillCurrent=true pastePosted=true opaqueWindow=true",
                  LogLevel::info),
        1u);
}

TEST_F(SelectionPolishTest, NothingStartsWhenATakeIsBusyOrNoSelectionCanBeFound)
{
    struct Case {
        const char* name;
        std::function<void()> script;
    };
    const std::vector<Case> cases {
        { "a take is being recorded", [this] { startAndSettle(); } },
        { "a take is being processed",
            [this] {
                transcriber.gate = AsyncStream<bool>();
                dictate("hello there");
                ASSERT_TRUE(coordinator->isProcessing());
            } },
        { "no focused field", [this] { targets.contexts = { appNamed("org.gnome.Nautilus") }; } },
        { "a password field",
            [this] {
                auto context = editorSelecting();
                context.focusSnapshot->capturedSafety = TargetSafety::secure;
                targets.contexts = { context };
            } },
        { "an unclassifiable field with a selection",
            [this] {
                auto context = editorSelecting();
                context.focusSnapshot->capturedSafety = TargetSafety::unclassifiable;
                targets.contexts = { context };
            } },
        { "a safe field with nothing selected",
            [this] {
                targets.contexts = { editorSelecting(0) };
                targets.selection.reset();
            } },
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        freshCase();
        scriptEditorSelection();
        testCase.script();
        const bool wasProcessing = coordinator->isProcessing();
        const auto stagesBefore = stages;
        EXPECT_FALSE(polishAndSettle());
        EXPECT_EQ(stages, stagesBefore);
        EXPECT_FALSE(coordinator->isPolishingSelection());
        EXPECT_EQ(coordinator->isProcessing(), wasProcessing);
        EXPECT_TRUE(polish.processRequests.empty());
        EXPECT_EQ(delivery.copies, 0);
        if (transcriber.gate) {
            transcriber.gate->finish();
            transcriber.gate.reset();
        }
    }
}

TEST_F(SelectionPolishTest, TheSelectionTestAcceptsTextARangeOrAnOpaqueTarget)
{
    struct Case {
        const char* name;
        AppContext context;
        bool readable;
        bool opaque;
        bool expected;
    };
    auto unsafe = editorSelecting();
    unsafe.focusSnapshot->capturedSafety = TargetSafety::secure;
    auto unavailableRange = editorSelecting();
    unavailableRange.focusSnapshot->selectedRangeIsAvailable = false;
    const std::vector<Case> cases {
        { "readable text", editorSelecting(0), true, false, true },
        { "a range only", editorSelecting(4), false, false, true },
        { "an empty range", editorSelecting(0), false, false, false },
        { "a length without an available range", unavailableRange, false, false, false },
        { "a password field with text", unsafe, true, false, false },
        { "a password field in an opaque target", unsafe, true, true, true },
        { "no field, opaque", opaqueWindowContext(), false, true, true },
        { "no field", opaqueWindowContext(), false, false, false },
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        targets.selection.reset();
        if (testCase.readable) {
            targets.selection = SelectedText { selectedRaw, testCase.context };
        }
        targets.opaqueCodexTarget = testCase.opaque;
        EXPECT_EQ(coordinator->hasTextSelection(testCase.context), testCase.expected);
    }
}

TEST_F(SelectionPolishTest, ASecondPressDuringARunIsTakenAndStartsNothing)
{
    holdPolish();
    ASSERT_TRUE(polishAndSettle());
    const auto before = stages;
    const int contextReads = targets.currentCalls;
    const auto runID = coordinator->selectionRunID();

    EXPECT_TRUE(polishAndSettle());
    EXPECT_EQ(stages, before);
    EXPECT_EQ(targets.currentCalls, contextReads);
    EXPECT_EQ(coordinator->selectionRunID(), runID);
    EXPECT_EQ(polish.processRequests.size(), 1u);

    polish.result = selectionPolish(selectionPolishedText);
    releasePolish();
    EXPECT_EQ(delivery.inserts.size(), 1u);
    expectIdleAfterRun();
}

TEST_F(SelectionPolishTest, ADictationStartDuringARunIsRefused)
{
    holdPolish();
    ASSERT_TRUE(polishAndSettle());
    coordinator->start();
    testing::drainMainLoop();
    EXPECT_FALSE(coordinator->isCapturing());
    EXPECT_EQ(toast(), "Finishing the previous dictation\u2026");
}

TEST_F(SelectionPolishTest, CancelDuringThePolishFailsOnceAndDropsTheLateResult)
{
    holdPolish();
    ASSERT_TRUE(polishAndSettle());
    ASSERT_EQ(stages, (Stages { Stage::polishingSelection() }));
    const auto runID = coordinator->selectionRunID();

    coordinator->cancel();
    EXPECT_EQ(stages, (Stages { Stage::polishingSelection(), Stage::failed() }));
    EXPECT_FALSE(coordinator->isProcessing());
    EXPECT_FALSE(coordinator->isPolishingSelection());
    EXPECT_NE(coordinator->selectionRunID(), runID);

    polish.result = selectionPolish(selectionPolishedText);
    releasePolish();
    coordinator->cancel();
    testing::drainMainLoop();
    EXPECT_EQ(stages, (Stages { Stage::polishingSelection(), Stage::failed() }));
    EXPECT_TRUE(delivery.inserts.empty());
    EXPECT_TRUE(history().empty());
}

TEST_F(SelectionPolishTest, QuitAndEraseDuringThePolishDropTheRunSilently)
{
    for (const bool quit : { true, false }) {
        SCOPED_TRACE(quit ? "quit" : "erase");
        freshCase();
        scriptEditorSelection();
        holdPolish();
        ASSERT_TRUE(polishAndSettle());
        if (quit) {
            coordinator->flushForTermination();
        } else {
            coordinator->discardForPrivacyErase();
        }
        EXPECT_FALSE(coordinator->isProcessing());
        EXPECT_FALSE(coordinator->isPolishingSelection());
        polish.result = selectionPolish(selectionPolishedText);
        releasePolish();
        EXPECT_EQ(stages, (Stages { Stage::polishingSelection() }));
        EXPECT_TRUE(delivery.inserts.empty());
        EXPECT_TRUE(history().empty());
    }
}

TEST_F(SelectionPolishTest, TheRunStopsWhenTheCoordinatorGoesAway)
{
    holdPolish();
    ASSERT_TRUE(polishAndSettle());
    renewCoordinator();
    polish.result = selectionPolish(selectionPolishedText);
    releasePolish();
    EXPECT_TRUE(stages.empty());
    EXPECT_TRUE(delivery.inserts.empty());
    EXPECT_TRUE(history().empty());
}

TEST_F(SelectionPolishTest, HistoryKeepsTheSelectionAsReadAndTheTextAfterVocabularyAndReplacements)
{
    vocabulary.setRows({ VocabRow { .word = "Tessary" } });
    replacements.setRows({ ReplacementRow { .trigger = "brb", .expansion = "be right back" } });
    const std::string raw = "  ask tessary about brb\n";
    struct Case {
        const char* name;
        std::string polished;
        std::string final;
    };
    const std::vector<Case> cases {
        { "the polish kept the term", "Ask Tessary about brb.", "Ask Tessary about be right back." },
        { "the polish lost the term", "Ask about brb.", "  ask Tessary about be right back\n" },
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        freshCase();
        scriptEditorSelection();
        targets.selection->text = raw;
        polish.result = selectionPolish(testCase.polished);
        EXPECT_TRUE(polishAndSettle());
        ASSERT_EQ(polish.processRequests.size(), 1u);
        EXPECT_EQ(polish.processRequests[0].raw, "  ask Tessary about brb\n");
        ASSERT_EQ(delivery.inserts.size(), 1u);
        EXPECT_EQ(delivery.inserts[0].text, testCase.final);
        ASSERT_EQ(history().size(), 1u);
        EXPECT_EQ(history()[0].raw, raw);
        EXPECT_EQ(history()[0].polished, testCase.final);
    }
}

TEST_F(SelectionPolishTest, ALateDoubtOfTheSelectionPasteOffersTheCopyOnlyWhileNothingHappenedSince)
{
    ASSERT_TRUE(polishAndSettle());
    ASSERT_TRUE(delivery.onDeliveryDoubted);
    const auto doubted = delivery.onDeliveryDoubted;
    stages.clear();
    doubted(selectionPolishedText);
    EXPECT_EQ(stages, (Stages { Stage::copyOffer(selectionPolishedText, "Couldn't paste") }));

    // A newer take starts and is cancelled: the coordinator is idle again, but on another capture.
    targets.contexts = { appNamed("org.gnome.TextEditor") };
    startAndSettle();
    coordinator->cancel();
    testing::drainMainLoop();
    ASSERT_FALSE(coordinator->isCapturing());
    ASSERT_FALSE(coordinator->isProcessing());
    stages.clear();
    doubted(selectionPolishedText);
    EXPECT_TRUE(stages.empty());
}

TEST_F(SelectionPolishTest, ALateDoubtAfterANewerSelectionPolishDoesNothing)
{
    ASSERT_TRUE(polishAndSettle());
    const auto doubted = delivery.onDeliveryDoubted;
    ASSERT_TRUE(polishAndSettle());
    stages.clear();
    doubted(selectionPolishedText);
    EXPECT_TRUE(stages.empty());
}

} // namespace
} // namespace tessary
