#include "Dictation/DictationCoordinatorFixture.h"
#include "Insertion/TextInsertionError.h"

#include <gtest/gtest.h>

#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tessary {
namespace {

using namespace dictationtest;
using InsertCase = TextInsertionError::Case;

constexpr const char* helloTake = "hello world this is a test";
constexpr const char* helloPolished = "Hello world, this is a test.";

PolishResult polishedBy(std::string text, std::string path = "modelRan", bool modelRan = true)
{
    PolishResult result;
    result.text = std::move(text);
    result.path = std::move(path);
    result.modelRan = modelRan;
    result.tier = "qwen4b";
    result.cold = true;
    result.loadMs = 120;
    result.genMs = 340;
    return result;
}

class ProcessingRunTest : public DictationCoordinatorTest {
protected:
    ProcessingRunTest()
    {
        targets.contexts = { appNamed("org.gnome.TextEditor") };
        polish.stages = { PolishStage::loading, PolishStage::generating };
        polish.result = polishedBy(helloPolished);
    }

    void expectIdle()
    {
        EXPECT_FALSE(coordinator->isProcessing());
        EXPECT_FALSE(coordinator->isCapturing());
        EXPECT_FALSE(coordinator->activeProcessingRunID());
        EXPECT_FALSE(coordinator->wedgeSalvage());
    }
};

TEST_F(ProcessingRunTest, ATakeIsTranscribedPolishedDeliveredAndRecorded)
{
    state->setPolishEnabled(true);
    dictate(helloTake);

    EXPECT_EQ(
        stages, (Stages { Stage::transcribing(), Stage::warming(), Stage::polishing(), Stage::done() }));
    ASSERT_EQ(delivery.inserts.size(), 1u);
    EXPECT_EQ(delivery.inserts[0].text, helloPolished);
    EXPECT_EQ(delivery.inserts[0].context.bundleID, "org.gnome.TextEditor");
    ASSERT_EQ(polish.processRequests.size(), 1u);
    EXPECT_EQ(polish.processRequests[0].raw, helloTake);
    EXPECT_TRUE(polish.processRequests[0].polishEnabled);
    EXPECT_EQ(polish.processRequests[0].purpose, PolishPurpose::dictation);
    EXPECT_EQ(transcriber.sampleCounts, std::vector<std::size_t> { 32000 });

    ASSERT_EQ(history().size(), 1u);
    const auto& entry = history()[0];
    EXPECT_EQ(entry.polished, helloPolished);
    EXPECT_EQ(entry.raw, helloTake);
    EXPECT_EQ(entry.wordCountStored, 6);
    EXPECT_EQ(entry.polishPath, "modelRan");
    EXPECT_FALSE(entry.isRawBorn);
    EXPECT_DOUBLE_EQ(entry.durationSec, 2.0);
    EXPECT_FALSE(entry.source);
    ASSERT_TRUE(entry.storageID);
    EXPECT_EQ(
        state->sessions().keystrokesSaved(), static_cast<std::int64_t>(std::string(helloPolished).size()));

    const auto params = coordinator->resolvePipelineParams(targets.contexts[0]);
    const auto records = ledger();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].storageID, entry.storageID);
    EXPECT_EQ(records[0].mode, wordmere::rawValue(params.category));
    EXPECT_EQ(records[0].style, wordmere::rawValue(params.style));
    EXPECT_EQ(records[0].cleanup, wordmere::rawValue(params.cleanup));
    EXPECT_EQ(records[0].polishPath, "modelRan");
    EXPECT_TRUE(records[0].polishEnabled);
    EXPECT_EQ(records[0].appBundleID, "org.gnome.TextEditor");
    EXPECT_TRUE(records[0].raw.empty()) << "the ledger is redacted";

    expectIdle();
    startAndSettle();
    EXPECT_TRUE(coordinator->isCapturing()) << "the next take is accepted";
}

struct InsertionFailureCase {
    const char* name;
    std::exception_ptr error;
    std::optional<std::string> toast;
    std::optional<std::string> heading;
    std::optional<std::string> notice;
    bool recoveryCue;
    bool keepsHistory;
};

TEST_F(ProcessingRunTest, EachInsertionFailureShowsItsOwnOutcome)
{
    const std::vector<InsertionFailureCase> cases {
        { "noFocus", std::make_exception_ptr(TextInsertionError(InsertCase::noFocus)), {},
            "No paste area selected", {}, false, true },
        { "typingFailed", std::make_exception_ptr(TextInsertionError(InsertCase::typingFailed)), {},
            "No paste area selected", {}, false, true },
        { "targetUnavailable", std::make_exception_ptr(TextInsertionError(InsertCase::targetUnavailable)), {},
            "No paste area selected", {}, false, true },
        { "insertionUnverified", std::make_exception_ptr(TextInsertionError(InsertCase::insertionUnverified)),
            {}, "No paste area selected", {}, false, true },
        { "foreign error", std::make_exception_ptr(std::runtime_error("socket closed")), {},
            "No paste area selected", {}, false, true },
        { "pasteboardLost", std::make_exception_ptr(TextInsertionError(InsertCase::pasteboardLost)), {},
            "Clipboard changed during paste", {}, false, true },
        { "deliveryUncertain", std::make_exception_ptr(TextInsertionError(InsertCase::deliveryUncertain)), {},
            "Check whether text appeared", {}, false, true },
        { "sensitiveField", std::make_exception_ptr(TextInsertionError(InsertCase::sensitiveField)),
            "Protected field \u2014 transcript discarded", {}, "protected field", true, false },
        { "accessibilityDenied", std::make_exception_ptr(TextInsertionError(InsertCase::accessibilityDenied)),
            "Accessibility permission is required to paste", {}, "needs Accessibility", true, true },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        freshCase();
        const auto keystrokesBefore = state->sessions().keystrokesSaved();
        delivery.insertFailure = test.error;

        dictate(helloTake);

        Stages expected { Stage::transcribing(), Stage::warming(), Stage::polishing(), Stage::failed() };
        if (test.heading) {
            expected.push_back(Stage::copyOffer(helloPolished, *test.heading));
        }
        if (test.notice) {
            expected.push_back(Stage::notice(*test.notice));
        }
        EXPECT_EQ(stages, expected);
        EXPECT_EQ(toast(), test.toast);
        EXPECT_EQ(cues.played,
            test.recoveryCue ? std::vector<std::string> { "insert-recovery" } : std::vector<std::string> {});
        ASSERT_EQ(history().size(), test.keepsHistory ? 1u : 0u);
        if (test.keepsHistory) {
            EXPECT_EQ(history()[0].polished, helloPolished);
        }
        EXPECT_EQ(state->sessions().keystrokesSaved(), keystrokesBefore) << "nothing reached the target";
        expectIdle();
    }
}

TEST_F(ProcessingRunTest, AFailedDeliveryIntoAWindowSaysSoAndAPasswordPromptKeepsNothing)
{
    struct Case {
        const char* name;
        InsertCase failure;
        const char* heading;
        bool keepsHistory;
    };
    const std::vector<Case> cases {
        { "noFocus", InsertCase::noFocus, "Couldn't type into this window", true },
        { "targetUnavailable", InsertCase::targetUnavailable, "Couldn't type into this window", true },
        { "typingFailed", InsertCase::typingFailed, "Couldn't type into this window", true },
        { "passwordPrompt", InsertCase::passwordPrompt, "Couldn't type into this window", false },
        { "pasteboardLost", InsertCase::pasteboardLost, "Clipboard changed during paste", true },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        freshCase();
        AppContext terminal = appNamed("debian-xterm");
        terminal.windowTarget
            = WindowTarget { .windowID = 0x1a00002, .processID = terminal.processID, .className = "XTerm" };
        targets.contexts = { terminal };
        delivery.insertFailure = std::make_exception_ptr(TextInsertionError(test.failure));
        const auto recordsBefore = ledger().size();

        dictate(helloTake);

        EXPECT_EQ(stages,
            (Stages { Stage::transcribing(), Stage::warming(), Stage::polishing(), Stage::failed(),
                Stage::copyOffer(helloPolished, test.heading, test.keepsHistory) }));
        EXPECT_EQ(history().size(), test.keepsHistory ? 1u : 0u);
        EXPECT_EQ(ledger().size() - recordsBefore, test.keepsHistory ? 1u : 0u)
            << "no diagnostic record either";
        expectIdle();
    }
}

TEST_F(ProcessingRunTest, AnErrorAfterThePostedPasteOffersTheTextWithoutFailing)
{
    delivery.postsPaste = true;
    delivery.insertFailure = std::make_exception_ptr(TextInsertionError(InsertCase::pasteboardLost));

    dictate(helloTake);

    EXPECT_EQ(stages,
        (Stages { Stage::transcribing(), Stage::warming(), Stage::polishing(), Stage::done(),
            Stage::copyOffer(helloPolished, "Clipboard changed during paste") }));
    EXPECT_EQ(history().size(), 1u);
    EXPECT_FALSE(delivery.onDelivered) << "the paste callback is cleared after the take";
}

TEST_F(ProcessingRunTest, ALateDoubtOffersTheTextOnlyWhileNothingNewerHappened)
{
    dictate(helloTake);
    ASSERT_TRUE(delivery.onDeliveryDoubted);
    auto doubted = delivery.onDeliveryDoubted;
    stages.clear();
    doubted("late text");
    EXPECT_EQ(stages, Stages { Stage::copyOffer("late text", "Couldn't paste") });

    stages.clear();
    startAndSettle();
    stages.clear();
    doubted("late text");
    EXPECT_TRUE(stages.empty()) << "a newer capture";

    coordinator->finish();
    testing::drainMainLoop();
    stages.clear();
    doubted("late text");
    EXPECT_TRUE(stages.empty()) << "a newer run";

    delivery.onDeliveryDoubted("newest");
    EXPECT_EQ(stages, Stages { Stage::copyOffer("newest", "Couldn't paste") });
}

TEST_F(ProcessingRunTest, OnlyTakesOfFiveWordsOrMoreArePolished)
{
    struct Case {
        const char* transcript;
        bool polishOn;
        bool flag;
        bool shortLine;
    };
    const std::vector<Case> cases {
        { "one two three four", true, false, true },
        { "one two three four", false, false, true },
        { "one two three four five", true, true, false },
        { "one two three four five", false, false, false },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(std::string(test.transcript) + (test.polishOn ? " on" : " off"));
        freshCase();
        state->setPolishEnabled(test.polishOn);
        dictate(test.transcript);
        ASSERT_EQ(polish.processRequests.size(), 1u);
        EXPECT_EQ(polish.processRequests[0].polishEnabled, test.flag);
        EXPECT_EQ(
            logs->count("pipeline: short take (\u22644 words) \u2014 skipping polish, deterministic path"),
            test.shortLine ? 1u : 0u);
        EXPECT_EQ(ledger().back().polishEnabled, test.flag);
    }
}

TEST_F(ProcessingRunTest, AnEmptyPolishTextDeliversTheCorrectedTranscript)
{
    polish.echoesRaw = false;
    polish.result = polishedBy("", "generateFailed", false);
    dictate(helloTake);
    ASSERT_EQ(delivery.inserts.size(), 1u);
    EXPECT_EQ(delivery.inserts[0].text, helloTake);
    ASSERT_EQ(history().size(), 1u);
    EXPECT_EQ(history()[0].polished, helloTake);
    EXPECT_TRUE(history()[0].isRawBorn);
    EXPECT_EQ(history()[0].polishPath, "generateFailed");
}

TEST_F(ProcessingRunTest, TheTakesNoteFollowsItsOutcome)
{
    struct Case {
        const char* name;
        bool hitLimit;
        std::string path;
        std::exception_ptr error;
        Stage last;
    };
    const std::vector<Case> cases {
        { "capped", true, "modelRan", nullptr, Stage::info("hit the 10-minute limit") },
        { "capped and denied", true, "modelRan",
            std::make_exception_ptr(TextInsertionError(InsertCase::accessibilityDenied)),
            Stage::notice("needs Accessibility \u00b7 10-min cap") },
        { "no tier", false, "notDeployed", nullptr, Stage::info("no model installed") },
        { "capped without a tier", true, "notDeployed", nullptr, Stage::info("hit the 10-minute limit") },
        { "no tier and denied", false, "notDeployed",
            std::make_exception_ptr(TextInsertionError(InsertCase::accessibilityDenied)),
            Stage::notice("needs Accessibility \u00b7 no model installed") },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        freshCase();
        recorder.hitMaxLength = test.hitLimit;
        polish.result = polishedBy(helloPolished, test.path, test.path == "modelRan");
        delivery.insertFailure = test.error;
        dictate(helloTake);
        ASSERT_FALSE(stages.empty());
        EXPECT_EQ(stages.back(), test.last);
    }
}

TEST_F(ProcessingRunTest, WithoutStateTheTakeIsPastedButNotKept)
{
    renewCoordinator(false);
    state->setInsertMethod(InsertMethod::type);
    dictate(helloTake);
    ASSERT_EQ(delivery.inserts.size(), 1u);
    EXPECT_EQ(delivery.inserts[0].method, InsertMethod::paste);
    EXPECT_EQ(stages.back(), Stage::done());
    EXPECT_TRUE(history().empty());
    EXPECT_TRUE(ledger().empty());
}

TEST_F(ProcessingRunTest, TheStoredWordCountSplitsOnSpacesTabsAndLineFeedsOnly)
{
    struct Case {
        const char* text;
        std::int64_t words;
    };
    const std::vector<Case> cases {
        { "one  two\tthree\n", 3 },
        { "one\r\ntwo", 2 },
        { "a\rb c", 2 },
        { " \t\n", 0 },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.text);
        freshCase();
        polish.result = polishedBy(test.text);
        dictate(helloTake);
        ASSERT_EQ(history().size(), 1u);
        EXPECT_EQ(history()[0].wordCountStored, test.words);
    }
}

TEST_F(ProcessingRunTest, TakesThatEndBeforeTheirTranscriptLeaveNoHistory)
{
    struct Case {
        const char* name;
        std::size_t samples;
        double startLatency;
        std::exception_ptr stopFailure;
        std::exception_ptr transcriptionFailure;
        const char* transcript;
        Stages expected;
        std::optional<std::string> toast;
        const char* line;
    };
    const std::vector<Case> cases {
        { "released before the mic opened", 0, 5.0, nullptr, nullptr, helloTake, Stages { Stage::failed() },
            {}, "pipeline: empty take \u2014 released before the mic opened (silent collapse)" },
        { "no audio", 0, 0.0, nullptr, nullptr, helloTake, Stages { Stage::failed() }, {},
            "pipeline: empty take (0 samples) \u2014 silent collapse" },
        { "stop failed", 100, 0.0, std::make_exception_ptr(std::runtime_error("device gone")), nullptr,
            helloTake, Stages { Stage::failed(), Stage::notice("recording failed") }, "Recording failed",
            nullptr },
        { "recognition failed", 100, 0.0, nullptr, std::make_exception_ptr(std::runtime_error("no model")),
            helloTake,
            Stages { Stage::transcribing(), Stage::failed(), Stage::notice("transcription failed") },
            "Transcription failed", "pipeline: transcription threw: no model" },
        { "empty transcript", 100, 0.0, nullptr, nullptr, "",
            Stages { Stage::transcribing(), Stage::failed() }, {},
            "pipeline: empty transcript \u2014 silent collapse" },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        freshCase();
        recorder.startLatency = test.startLatency;
        recorder.stopFailure = test.stopFailure;
        transcriber.failure = test.transcriptionFailure;
        dictate(test.transcript, test.samples);
        EXPECT_EQ(stages, test.expected);
        EXPECT_EQ(toast(), test.toast);
        if (test.line) {
            EXPECT_EQ(logs->count(test.line), 1u);
        }
        EXPECT_TRUE(history().empty());
        EXPECT_TRUE(delivery.inserts.empty());
        expectIdle();
    }
}

TEST(DictationTerminalNotice, JoinsTheFailureAndTheTrailingNote)
{
    using Coordinator = DictationCoordinator;
    EXPECT_EQ(Coordinator::terminalNoticeStage("needs Accessibility", "hit the 10-minute limit"),
        Stage::notice("needs Accessibility \u00b7 10-min cap"));
    EXPECT_EQ(Coordinator::terminalNoticeStage("protected field", "mic unavailable"),
        Stage::notice("protected field \u00b7 mic unavailable"));
    EXPECT_EQ(
        Coordinator::terminalNoticeStage("protected field", std::nullopt), Stage::notice("protected field"));
    EXPECT_EQ(Coordinator::terminalNoticeStage(std::nullopt, "hit the 10-minute limit"),
        Stage::info("hit the 10-minute limit"));
    EXPECT_EQ(Coordinator::terminalNoticeStage(std::nullopt, std::nullopt), std::nullopt);
}

} // namespace
} // namespace tessary
