// The endings of a run other than its own course: the watchdog, the recorder ending a take by itself,
// quit and erase.

#include "Dictation/DictationCoordinator.h"
#include "Foundation/MainExecutor.h"

#include <exception>
#include <utility>

namespace tessary {

void DictationCoordinator::armProcessingWatchdog(int runID)
{
    if (processingWatchdog_) {
        processingWatchdog_->cancel();
    }
    auto work = [self = QPointer(this), &clock = services_.clock, runID]() -> Async<void> {
        try {
            co_await clock.sleepFor(watchdogCeiling);
        } catch (const CancellationError&) {
            co_return;
        }
        if (!co_await isCancelled() && self) {
            self->handleWedgedProcessingRun(runID);
        }
    };
    processingWatchdog_ = spawn(mainExecutor(), std::move(work));
}

void DictationCoordinator::handleWedgedProcessingRun(int runID)
{
    if (activeProcessingRunID_ != runID) {
        return;
    }
    plog_.error(
        "pipeline: run={} exceeded the watchdog ceiling \u2014 abandoning it so the next take can start",
        runID);
    activeProcessingRunID_.reset();
    if (processingTask_) {
        processingTask_->cancel();
        processingTask_.reset();
    }
    // This routine runs inside the watchdog's own task, which ends by itself.
    processingWatchdog_.reset();
    isProcessing_ = false;
    targetContext_ = unknownContext();
    auto salvage = std::exchange(wedgeSalvage_, std::nullopt);
    if (!salvage) {
        // Nothing was transcribed yet, so the cleanup model never ran.
        fail("Transcription got stuck \u2014 this take failed", "transcription stuck");
        return;
    }
    if (salvage->runID != runID || salvage->raw.empty()) {
        fail("The cleanup model got stuck \u2014 this take failed", "cleanup got stuck");
        return;
    }
    appendHistory(RecordingStore::makeStorageID(services_.clock.wallNow()), salvage->raw, salvage->raw, false,
        salvage->durationSec, false, "generateFailed");
    fail("The cleanup model got stuck \u2014 this take was saved raw in History", "saved raw in History");
}

void DictationCoordinator::enqueueTerminationStop(int runID, AppContext context, std::string trailingNote)
{
    auto work = [self = QPointer(this), runID, context = std::move(context),
                    trailingNote = std::move(trailingNote)]() -> Async<void> {
        if (!self) {
            co_return;
        }
        std::vector<float> samples;
        try {
            samples = co_await self->services_.recorder.stop();
        } catch (const std::exception& error) {
            if (self) {
                self->plog_.error("pipeline: recorder stop after an early end failed error={}", error.what());
            }
        }
        if (!self) {
            co_return;
        }
        if (samples.empty()) {
            self->finishRunAnnouncing(runID, std::nullopt, trailingNote);
            co_return;
        }
        self->launchProcessing(std::move(samples), context, runID, trailingNote, EmptyTakeKind::noAudio,
            self->services_.clock.now());
    };
    recorderOps_.enqueue(std::move(work));
}

void DictationCoordinator::abandonActiveRun()
{
    activeProcessingRunID_.reset();
    wedgeSalvage_.reset();
    if (processingTask_) {
        processingTask_->cancel();
        processingTask_.reset();
    }
    if (processingWatchdog_) {
        processingWatchdog_->cancel();
        processingWatchdog_.reset();
    }
    isProcessing_ = false;
}

void DictationCoordinator::flushForTermination()
{
    dropSelectionRun();
    auto salvage = wedgeSalvage_;
    const bool busy = isCapturing_ || isProcessing_;
    abandonActiveRun();
    isCapturing_ = false;
    captureStartedAt_.reset();
    targetContext_ = unknownContext();
    if (!busy || !salvage || salvage->raw.empty()) {
        return;
    }
    plog_.info("pipeline: quit landed mid-ride \u2014 saving the transcript raw in History");
    appendHistory(RecordingStore::makeStorageID(services_.clock.wallNow()), salvage->raw, salvage->raw, false,
        salvage->durationSec, false, "generateFailed");
}

void DictationCoordinator::discardForPrivacyErase()
{
    dropSelectionRun();
    abandonActiveRun();
    isCapturing_ = false;
    captureStartedAt_.reset();
    discardCancelled();
    targetContext_ = unknownContext();
    services_.levelMeter.stop();
    recorderOps_.enqueue([self = QPointer(this)]() -> Async<void> {
        if (!self) {
            co_return;
        }
        co_await self->services_.recorder.cancel();
    });
}

} // namespace tessary
