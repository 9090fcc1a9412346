// Cancel of a run or a capture, and the cancel-undo buffer that keeps the last cancelled capture.

#include "Dictation/DictationCoordinator.h"

#include <utility>

namespace tessary {

void DictationCoordinator::cancel()
{
    if (selectionTask_) {
        cancelSelectionPolish();
        return;
    }
    if (isProcessing_) {
        cancelProcessing();
        return;
    }
    if (isCapturing_) {
        cancelCapture();
    }
}

void DictationCoordinator::cancelProcessing()
{
    if (!activeProcessingRunID_) {
        return;
    }
    const int runID = *activeProcessingRunID_;
    if (deliveredRunID_ == runID) {
        // The paste was posted: the text is in the target, and the run still writes its History entry.
        plog_.info("pipeline: cancel ignored \u2014 run={} already delivered its text", runID);
        return;
    }
    abandonActiveRun();
    plog_.info("pipeline: cancelled run={}", runID);
    if (state_) {
        state_->showToast("Dictation cancelled \u2014 transcript was not inserted");
    }
    emitStage(DictationStage::failed());
}

void DictationCoordinator::cancelCapture()
{
    isCapturing_ = false;
    captureStartedAt_.reset();
    services_.levelMeter.stop();
    auto context = std::exchange(targetContext_, unknownContext());
    awaitingHeld_ = true;
    pendingUndo_ = false;
    const int generation = ++heldGeneration_;
    recorderOps_.enqueue([self = QPointer(this), generation, context = std::move(context)]() -> Async<void> {
        if (!self) {
            co_return;
        }
        auto& recorder = self->services_.recorder;
        std::vector<float> samples;
        try {
            samples = co_await recorder.stop();
        } catch (const std::exception&) {
            samples.clear();
        }
        if (!self) {
            co_return;
        }
        const bool hitMaxLength = co_await recorder.didHitMaxLength();
        if (self) {
            self->storeHeld(generation, std::move(samples), context, hitMaxLength);
        }
    });
}

void DictationCoordinator::storeHeld(
    int generation, std::vector<float> samples, AppContext context, bool hitMaxLength)
{
    if (heldGeneration_ != generation) {
        return;
    }
    heldSamples_ = std::move(samples);
    heldContext_ = std::move(context);
    heldHitMaxLength_ = hitMaxLength;
    awaitingHeld_ = false;
    if (std::exchange(pendingUndo_, false)) {
        consumeHeld();
    }
}

void DictationCoordinator::consumeHeld()
{
    auto samples = std::exchange(heldSamples_, {});
    auto context = std::exchange(heldContext_, unknownContext());
    const bool hitMaxLength = std::exchange(heldHitMaxLength_, false);
    if (samples.empty()) {
        fail("No audio was captured", "nothing recorded");
        return;
    }
    if (isProcessing_) {
        heldSamples_ = std::move(samples);
        heldContext_ = std::move(context);
        heldHitMaxLength_ = hitMaxLength;
        if (state_) {
            state_->showToast("Finishing the previous dictation\u2026");
        }
        return;
    }
    const int runID = openProcessingRun();
    std::optional<std::string> trailing;
    if (hitMaxLength) {
        trailing = maxLengthNote;
    }
    launchProcessing(std::move(samples), std::move(context), runID, std::move(trailing),
        EmptyTakeKind::noAudio, services_.clock.now());
}

void DictationCoordinator::discardCancelled()
{
    ++heldGeneration_;
    awaitingHeld_ = false;
    pendingUndo_ = false;
    heldSamples_.clear();
    heldContext_ = unknownContext();
    heldHitMaxLength_ = false;
}

} // namespace tessary
