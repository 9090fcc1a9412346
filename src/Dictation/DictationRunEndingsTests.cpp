#include "Dictation/DictationCoordinatorFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tessary {
namespace {

using namespace std::chrono_literals;
using namespace dictationtest;

constexpr const char* endingsTake = "hello world this is a test";
constexpr const char* cancelledToast = "Dictation cancelled \u2014 transcript was not inserted";

using Gate = std::optional<AsyncStream<bool>>;

// Coordinator endings other than a run's own course, with the pipeline held at one of its waits.
class RunEndingsTest : public DictationCoordinatorTest {
protected:
    RunEndingsTest()
    {
        targets.contexts = { appNamed("org.gnome.TextEditor") };
        polish.stages = { PolishStage::loading, PolishStage::generating };
    }

    // Lets the held wait go on, and the pipeline with it.
    static void release(Gate& gate)
    {
        gate->send(true);
        testing::drainMainLoop();
    }

    void advance(Clock::Duration duration)
    {
        clock.advance(duration);
        testing::drainMainLoop();
    }

    void captureAndCancel(std::size_t sampleCount)
    {
        recorder.samples.assign(sampleCount, 0.5f);
        startAndSettle();
        coordinator->cancel();
        testing::drainMainLoop();
    }

public:
    Gate& speechGate() { return speechWarmUp.gate; }
    Gate& transcriptionGate() { return transcriber.gate; }
    Gate& polishGate() { return polish.gate; }
    Gate& insertionGate() { return delivery.gate; }

protected:
    void expectIdleAndAccepting()
    {
        EXPECT_FALSE(coordinator->isProcessing());
        EXPECT_FALSE(coordinator->activeProcessingRunID());
        startAndSettle();
        EXPECT_TRUE(coordinator->isCapturing()) << "the next start is accepted at once";
    }
};

// A wait of the pipeline that a test holds.
struct HeldWait {
    const char* name;
    Gate& (RunEndingsTest::*gate)();
    Stages before;
    std::size_t inserts;
};

TEST_F(RunEndingsTest, ACancelAtEachWaitShowsOnlyItsOwnOutcomeAndWritesNothing)
{
    const std::vector<HeldWait> waits {
        { "speech warm-up", &RunEndingsTest::speechGate, Stages { Stage::transcribing() }, 0 },
        { "transcription", &RunEndingsTest::transcriptionGate, Stages { Stage::transcribing() }, 0 },
        { "polish", &RunEndingsTest::polishGate, Stages { Stage::transcribing() }, 0 },
        { "insertion before done", &RunEndingsTest::insertionGate,
            Stages { Stage::transcribing(), Stage::warming(), Stage::polishing() }, 1 },
    };
    for (const auto& wait : waits) {
        SCOPED_TRACE(wait.name);
        freshCase();
        recorder.samples.assign(16000, 0.5f);
        transcriber.transcript = endingsTake;
        startAndSettle();
        stages.clear();
        // Held only now, so that the take start's own speech warm-up is not held with it.
        auto& gate = (this->*wait.gate)();
        gate = AsyncStream<bool>();
        clock.advance(1s);
        coordinator->finish();
        testing::drainMainLoop();
        ASSERT_EQ(stages, wait.before);

        coordinator->cancel();
        testing::drainMainLoop();
        release(gate);

        auto expected = wait.before;
        expected.push_back(Stage::failed());
        EXPECT_EQ(stages, expected);
        EXPECT_EQ(toast(), cancelledToast);
        EXPECT_EQ(logs->count("pipeline: cancelled run=1"), 1u);
        EXPECT_TRUE(history().empty());
        EXPECT_EQ(delivery.inserts.size(), wait.inserts);
        EXPECT_TRUE(ledger().empty());
        expectIdleAndAccepting();
        // Every wait still on the gate ends with it.
        gate->finish();
        testing::drainMainLoop();
        gate.reset();
    }
}

TEST_F(RunEndingsTest, TheWatchdogAbandonsARunAtOneHundredEightySeconds)
{
    struct Case {
        const char* name;
        Gate& (RunEndingsTest::*gate)();
        Stages before;
        std::string toast;
        std::string notice;
        bool savesRaw;
    };
    const std::vector<Case> cases {
        { "before the transcript", &RunEndingsTest::transcriptionGate, Stages { Stage::transcribing() },
            "Transcription got stuck \u2014 this take failed", "transcription stuck", false },
        { "in the model", &RunEndingsTest::polishGate, Stages { Stage::transcribing() },
            "The cleanup model got stuck \u2014 this take was saved raw in History", "saved raw in History",
            true },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        freshCase();
        auto& gate = (this->*test.gate)();
        gate = AsyncStream<bool>();
        dictate(endingsTake);

        advance(179s);
        EXPECT_EQ(stages, test.before);
        EXPECT_TRUE(coordinator->isProcessing());

        advance(1s);
        auto expected = test.before;
        expected.push_back(Stage::failed());
        expected.push_back(Stage::notice(test.notice));
        EXPECT_EQ(stages, expected);
        EXPECT_EQ(toast(), test.toast);
        EXPECT_EQ(logs->count("pipeline: run=1 exceeded the watchdog ceiling", LogLevel::error), 1u);
        ASSERT_EQ(history().size(), test.savesRaw ? 1u : 0u);
        if (test.savesRaw) {
            EXPECT_EQ(history()[0].polished, endingsTake);
            EXPECT_EQ(history()[0].raw, endingsTake);
            EXPECT_EQ(history()[0].polishPath, "generateFailed");
            EXPECT_TRUE(history()[0].isRawBorn);
            EXPECT_EQ(state->sessions().keystrokesSaved(), 0);
        }
        expectIdleAndAccepting();
        stages.clear();

        release(gate);
        EXPECT_TRUE(stages.empty()) << "the abandoned run drains";
        EXPECT_EQ(history().size(), test.savesRaw ? 1u : 0u);
        EXPECT_TRUE(delivery.inserts.empty());
        EXPECT_TRUE(ledger().empty()) << "an abandoned run has no record";
        // Every wait still on the gate ends with it.
        gate->finish();
        testing::drainMainLoop();
        gate.reset();
    }
}

TEST_F(RunEndingsTest, ARunThatEndsInTimeCancelsItsWatchdog)
{
    polish.gate = AsyncStream<bool>();
    dictate(endingsTake);
    advance(179s);
    release(polish.gate);
    ASSERT_EQ(stages.back(), Stage::done());
    const auto finished = stages;

    advance(10s);
    EXPECT_EQ(stages, finished);
    EXPECT_EQ(history().size(), 1u);
    EXPECT_EQ(logs->count("exceeded the watchdog ceiling"), 0u);
}

TEST_F(RunEndingsTest, ATakeAtTheLengthLimitIsProcessedWithItsNote)
{
    recorder.samples.assign(16000, 0.5f);
    transcriber.transcript = endingsTake;
    startAndSettle();
    stages.clear();

    recorder.terminationStream.send(RecorderTerminationReason::maxLength);
    testing::drainMainLoop();

    EXPECT_EQ(toast(), "Reached the 10-minute recording limit \u2014 writing what was captured");
    EXPECT_EQ(stages,
        (Stages { Stage::transcribing(), Stage::transcribing(), Stage::warming(), Stage::polishing(),
            Stage::done(), Stage::info("hit the 10-minute limit") }));
    EXPECT_EQ(history().size(), 1u);
    EXPECT_FALSE(coordinator->isProcessing());
}

TEST_F(RunEndingsTest, AnEndingWithoutSamplesFailsWithItsNote)
{
    struct Case {
        RecorderTerminationReason reason;
        bool stopThrows;
        const char* notice;
    };
    const std::vector<Case> cases {
        { RecorderTerminationReason::deviceLost, false, "mic unavailable" },
        { RecorderTerminationReason::deviceLost, true, "mic unavailable" },
        { RecorderTerminationReason::configurationStorm, false, "mic kept changing" },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.notice);
        freshCase();
        recorder.samples.clear();
        recorder.stopFailure
            = test.stopThrows ? std::make_exception_ptr(std::runtime_error("gone")) : nullptr;
        startAndSettle();
        stages.clear();
        recorder.terminationStream.send(test.reason);
        testing::drainMainLoop();
        EXPECT_EQ(stages, (Stages { Stage::transcribing(), Stage::failed(), Stage::notice(test.notice) }));
        EXPECT_TRUE(history().empty());
        EXPECT_TRUE(transcriber.sampleCounts.empty());
        expectIdleAndAccepting();
    }
}

TEST_F(RunEndingsTest, ACancelAfterThePasteWasPostedLeavesTheRunToFinish)
{
    delivery.postsPaste = true;
    delivery.gate = AsyncStream<bool>();
    dictate(endingsTake);
    ASSERT_EQ(stages.back(), Stage::done());

    coordinator->cancel();
    testing::drainMainLoop();
    EXPECT_TRUE(coordinator->isProcessing());
    release(delivery.gate);

    EXPECT_EQ(
        stages, (Stages { Stage::transcribing(), Stage::warming(), Stage::polishing(), Stage::done() }));
    EXPECT_FALSE(toast());
    ASSERT_EQ(history().size(), 1u);
    EXPECT_EQ(ledger().size(), 1u);
    expectIdleAndAccepting();
}

TEST_F(RunEndingsTest, AnUndoneTakeEndsItsRunWithOneEntry)
{
    transcriber.transcript = endingsTake;
    targets.contexts = { appNamed("org.gnome.TextEditor"), appNamed("org.kde.kate") };
    captureAndCancel(16000);
    EXPECT_EQ(coordinator->heldSamples().size(), 16000u);
    EXPECT_EQ(coordinator->heldContext().bundleID, "org.gnome.TextEditor");
    stages.clear();

    coordinator->consumeHeld();
    testing::drainMainLoop();

    EXPECT_EQ(
        stages, (Stages { Stage::transcribing(), Stage::warming(), Stage::polishing(), Stage::done() }));
    ASSERT_EQ(delivery.inserts.size(), 1u);
    EXPECT_EQ(delivery.inserts[0].context.bundleID, "org.gnome.TextEditor") << "the target of its start";
    EXPECT_TRUE(coordinator->heldSamples().empty());
    expectIdleAndAccepting();
    advance(180s);
    EXPECT_EQ(history().size(), 1u) << "no watchdog is left to write a second entry";
}

TEST_F(RunEndingsTest, QuitSavesATranscriptInHandOnce)
{
    startAndSettle();
    coordinator->flushForTermination();
    EXPECT_FALSE(coordinator->isCapturing());
    EXPECT_TRUE(history().empty()) << "a capture has no transcript yet";

    polish.gate = AsyncStream<bool>();
    dictate(endingsTake);
    stages.clear();
    coordinator->flushForTermination();
    coordinator->flushForTermination();
    release(polish.gate);

    EXPECT_TRUE(stages.empty()) << ::testing::PrintToString(stages);
    ASSERT_EQ(history().size(), 1u);
    EXPECT_EQ(history()[0].polished, endingsTake);
    EXPECT_EQ(history()[0].polishPath, "generateFailed");
    EXPECT_EQ(logs->count("pipeline: quit landed mid-ride"), 1u);
    EXPECT_TRUE(delivery.inserts.empty());
    EXPECT_FALSE(coordinator->isProcessing());
    EXPECT_EQ(coordinator->targetContext().bundleID, "unknown");
}

TEST_F(RunEndingsTest, EraseSavesNothingAndDiscardsTheAudio)
{
    startAndSettle();
    stages.clear();
    coordinator->discardForPrivacyErase();
    testing::drainMainLoop();
    EXPECT_TRUE(stages.empty());
    EXPECT_FALSE(coordinator->isCapturing());
    EXPECT_FALSE(levelMeter.isRunning());
    EXPECT_EQ(recorder.calls.back(), "cancel");

    captureAndCancel(800);
    polish.gate = AsyncStream<bool>();
    dictate(endingsTake);
    stages.clear();
    coordinator->discardForPrivacyErase();
    release(polish.gate);
    EXPECT_TRUE(stages.empty()) << ::testing::PrintToString(stages);
    EXPECT_TRUE(history().empty());
    EXPECT_TRUE(delivery.inserts.empty());
    EXPECT_TRUE(coordinator->heldSamples().empty());
    expectIdleAndAccepting();
}

TEST_F(RunEndingsTest, ACancelledCaptureIsHeldSilently)
{
    coordinator->cancel();
    EXPECT_TRUE(stages.empty()) << "cancel while idle";

    targets.contexts = { appNamed("org.gnome.TextEditor"), appNamed("org.kde.kate") };
    recorder.stopGate = AsyncStream<bool>();
    recorder.samples.assign(500, 0.5f);
    startAndSettle();
    stages.clear();
    coordinator->cancel();
    EXPECT_TRUE(stages.empty());
    EXPECT_FALSE(toast());
    EXPECT_FALSE(coordinator->isCapturing());
    EXPECT_EQ(coordinator->targetContext().bundleID, "unknown");
    EXPECT_TRUE(coordinator->awaitingHeld());

    release(recorder.stopGate);
    EXPECT_FALSE(coordinator->awaitingHeld());
    EXPECT_EQ(coordinator->heldSamples().size(), 500u);
    EXPECT_EQ(coordinator->heldContext().bundleID, "org.gnome.TextEditor");
}

TEST_F(RunEndingsTest, UndoBeforeTheSamplesArriveRunsOnceWhenTheyDo)
{
    transcriber.transcript = endingsTake;
    recorder.stopGate = AsyncStream<bool>();
    captureAndCancel(1600);
    coordinator->setPendingUndo(true);
    coordinator->setPendingUndo(true);
    EXPECT_TRUE(transcriber.sampleCounts.empty());

    release(recorder.stopGate);
    EXPECT_EQ(transcriber.sampleCounts, std::vector<std::size_t> { 1600 });
    EXPECT_EQ(history().size(), 1u);
    EXPECT_FALSE(coordinator->awaitingHeld());
    EXPECT_FALSE(coordinator->pendingUndo());
    EXPECT_TRUE(coordinator->heldSamples().empty());
}

TEST_F(RunEndingsTest, DiscardBeforeTheSamplesArriveLeavesTheBufferEmpty)
{
    recorder.stopGate = AsyncStream<bool>();
    captureAndCancel(1600);
    coordinator->setPendingUndo(true);
    coordinator->discardCancelled();
    release(recorder.stopGate);
    EXPECT_TRUE(coordinator->heldSamples().empty());
    EXPECT_FALSE(coordinator->awaitingHeld());
    EXPECT_FALSE(coordinator->pendingUndo());
    EXPECT_TRUE(transcriber.sampleCounts.empty());
    coordinator->setPendingUndo(true);
    EXPECT_FALSE(coordinator->pendingUndo()) << "undo waits only while samples are on their way";
}

TEST_F(RunEndingsTest, TwoCancelsKeepTheSecondTake)
{
    targets.contexts = { appNamed("first"), appNamed("second") };
    recorder.stopGate = AsyncStream<bool>();
    captureAndCancel(100);
    captureAndCancel(100);
    release(recorder.stopGate);
    EXPECT_TRUE(coordinator->heldSamples().empty()) << "the first stop's samples are dropped";
    EXPECT_TRUE(coordinator->awaitingHeld());

    recorder.samples.assign(200, 0.5f);
    release(recorder.stopGate);
    EXPECT_EQ(coordinator->heldSamples().size(), 200u);
    EXPECT_EQ(coordinator->heldContext().bundleID, "second");
    EXPECT_FALSE(coordinator->awaitingHeld());
}

TEST_F(RunEndingsTest, UndoWhileBusyKeepsTheTakeForLater)
{
    captureAndCancel(700);
    polish.gate = AsyncStream<bool>();
    dictate(endingsTake);
    transcriber.sampleCounts.clear();

    coordinator->consumeHeld();
    EXPECT_EQ(toast(), "Finishing the previous dictation\u2026");
    EXPECT_EQ(coordinator->heldSamples().size(), 700u);
    EXPECT_EQ(stages, Stages { Stage::transcribing() });

    release(polish.gate);
    polish.gate.reset();
    coordinator->consumeHeld();
    testing::drainMainLoop();
    EXPECT_EQ(transcriber.sampleCounts, std::vector<std::size_t> { 700 });
    EXPECT_EQ(history().size(), 2u);
    EXPECT_TRUE(coordinator->heldSamples().empty());
}

TEST_F(RunEndingsTest, UndoOfAnEmptyTakeSaysNothingWasRecorded)
{
    for (const bool stopThrows : { false, true }) {
        SCOPED_TRACE(stopThrows ? "stop threw" : "no samples");
        freshCase();
        recorder.stopFailure = stopThrows ? std::make_exception_ptr(std::runtime_error("gone")) : nullptr;
        captureAndCancel(stopThrows ? 300 : 0);
        stages.clear();
        coordinator->consumeHeld();
        EXPECT_EQ(stages, (Stages { Stage::failed(), Stage::notice("nothing recorded") }));
        EXPECT_EQ(toast(), "No audio was captured");
        EXPECT_FALSE(coordinator->isProcessing());
    }
}

TEST_F(RunEndingsTest, UndoOfACappedTakeCarriesTheLimitNote)
{
    transcriber.transcript = endingsTake;
    recorder.hitMaxLength = true;
    captureAndCancel(4000);
    EXPECT_TRUE(coordinator->heldHitMaxLength());
    coordinator->consumeHeld();
    testing::drainMainLoop();
    EXPECT_EQ(stages.back(), Stage::info("hit the 10-minute limit"));
    EXPECT_FALSE(coordinator->heldHitMaxLength());
}

} // namespace
} // namespace tessary
