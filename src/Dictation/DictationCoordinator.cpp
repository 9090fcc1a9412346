#include "Dictation/DictationCoordinator.h"

#include "Dictation/MicrophoneNotice.h"
#include "Dictation/TargetCategory.h"
#include "Foundation/MainExecutor.h"

#include <exception>
#include <string_view>
#include <utility>

namespace tessary {

namespace {

using platform::MicrophoneAuthorization;

std::string_view terminationName(RecorderTerminationReason reason)
{
    switch (reason) {
    case RecorderTerminationReason::configurationStorm:
        return "configurationStorm";
    case RecorderTerminationReason::deviceLost:
        return "deviceLost";
    case RecorderTerminationReason::maxLength:
        return "maxLength";
    }
    return "unknown";
}

std::string_view terminationToast(RecorderTerminationReason reason)
{
    switch (reason) {
    case RecorderTerminationReason::configurationStorm:
        return "The microphone kept changing \u2014 recording stopped";
    case RecorderTerminationReason::deviceLost:
        return "The microphone became unavailable \u2014 recording stopped";
    case RecorderTerminationReason::maxLength:
        return "Reached the 10-minute recording limit \u2014 writing what was captured";
    }
    return {};
}

std::string_view terminationNote(RecorderTerminationReason reason)
{
    switch (reason) {
    case RecorderTerminationReason::configurationStorm:
        return "mic kept changing";
    case RecorderTerminationReason::deviceLost:
        return "mic unavailable";
    case RecorderTerminationReason::maxLength:
        return DictationCoordinator::maxLengthNote;
    }
    return {};
}

// A warm-up task's outcome: its value, or false when it failed.
Async<bool> succeeded(Task<bool> task)
{
    try {
        co_return co_await task.value();
    } catch (const std::exception&) {
        co_return false;
    }
}

} // namespace

DictationCoordinator::DictationCoordinator(Services services, QObject* parent)
    : QObject(parent)
    , services_(services)
{
}

DictationCoordinator::~DictationCoordinator()
{
    if (recorderTerminationObserver_) {
        recorderTerminationObserver_->cancel();
    }
    if (processingWatchdog_) {
        processingWatchdog_->cancel();
    }
    if (processingTask_) {
        processingTask_->cancel();
    }
    if (selectionTask_) {
        selectionTask_->cancel();
    }
}

AppContext DictationCoordinator::unknownContext()
{
    AppContext context;
    context.processID = -1;
    context.bundleID = "unknown";
    context.appName = "Unknown";
    return context;
}

void DictationCoordinator::bind(AppState& state)
{
    state_ = &state;
    if (recorderTerminationObserver_) {
        return;
    }
    auto work = [self = QPointer(this), terminations = services_.recorder.terminations()]() -> Async<void> {
        while (auto reason = co_await terminations.next()) {
            if (!self) {
                co_return;
            }
            self->handleRecorderTermination(*reason);
        }
    };
    recorderTerminationObserver_ = spawn(mainExecutor(), std::move(work));
}

void DictationCoordinator::emitStage(const DictationStage& stage)
{
    if (onStage) {
        onStage(stage);
    }
}

void DictationCoordinator::fail(
    const std::optional<std::string>& toast, const std::optional<std::string>& pill)
{
    if (toast && state_) {
        state_->showToast(*toast);
    }
    emitStage(DictationStage::failed());
    if (pill) {
        emitStage(DictationStage::notice(*pill));
    }
}

int DictationCoordinator::openProcessingRun()
{
    const int runID = ++nextProcessingRunID_;
    activeProcessingRunID_ = runID;
    isProcessing_ = true;
    armProcessingWatchdog(runID);
    return runID;
}

void DictationCoordinator::keepWedgeSalvage(int runID, std::string raw, double durationSec)
{
    if (activeProcessingRunID_ != runID) {
        return;
    }
    wedgeSalvage_ = WedgeSalvage { runID, std::move(raw), durationSec };
}

void DictationCoordinator::finishProcessingRun(int runID)
{
    if (activeProcessingRunID_ != runID) {
        return;
    }
    activeProcessingRunID_.reset();
    processingTask_.reset();
    if (processingWatchdog_) {
        processingWatchdog_->cancel();
        processingWatchdog_.reset();
    }
    wedgeSalvage_.reset();
    isProcessing_ = false;
    targetContext_ = unknownContext();
}

void DictationCoordinator::finishRunAnnouncing(
    int runID, const std::optional<std::string>& toast, const std::optional<std::string>& pill)
{
    const bool owner = activeProcessingRunID_ == runID;
    finishProcessingRun(runID);
    if (owner) {
        fail(toast, pill);
        return;
    }
    plog_.info(
        "pipeline: run={} drained after it lost ownership \u2014 terminal outcome not announced", runID);
}

bool DictationCoordinator::polishRunsForTakes() const
{
    return state_ && state_->polishEnabled() && services_.polish.hasManifest()
        && services_.polish.isActiveTierDeployed();
}

void DictationCoordinator::reloadPolishManifest()
{
    if (state_ && !state_->polishEnabled()) {
        return;
    }
    services_.polish.reloadManifest();
    if (!services_.polish.hasManifest() || !services_.polish.isActiveTierDeployed()) {
        plog_.info("pipeline: active tier not deployed \u2014 take runs raw (polish skipped)");
    }
}

void DictationCoordinator::start()
{
    if (isProcessing_) {
        fail("Finishing the previous dictation\u2026", "still finishing\u2026");
        return;
    }
    if (isCapturing_) {
        // The running take goes on; a failure stage here would send the pill to rest while it records.
        plog_.info("pipeline: start ignored \u2014 a take is already capturing");
        return;
    }
    reloadPolishManifest();
    auto context = services_.targets.current();
    if (context.focusSnapshot && context.focusSnapshot->capturedSafety == TargetSafety::secure) {
        fail("Protected field \u2014 dictation wasn't captured", "protected field");
        return;
    }
    services_.cues.play("record-start");
    isCapturing_ = true;
    const int generation = ++captureGeneration_;
    captureStartedAt_ = services_.clock.now();
    targetContext_ = context;
    services_.levelMeter.start();
    announceWarmUp();
    startWarmUps(generation, context);
    startMicrophone(generation);
}

void DictationCoordinator::announceWarmUp()
{
    auto& polish = services_.polish;
    const bool modesWarming = polish.backgroundModesWarming();
    if (polish.hasBackgroundWarmTask()) {
        polish.scheduleBackgroundModes(backgroundModesDelay);
    }
    const bool speechCold = services_.speechModelStatus.phase().kind != SpeechModelStatus::Phase::Kind::ready;
    const bool polishCold = polishRunsForTakes() && (!polish.activeTierResidentHint() || modesWarming);
    if (speechCold || polishCold) {
        emitStage(DictationStage::recordingWarmup());
    }
}

void DictationCoordinator::startWarmUps(int generation, const AppContext& context)
{
    auto speech = spawn(mainExecutor(), [self = QPointer(this)]() -> Async<bool> {
        if (!self) {
            co_return false;
        }
        auto& speechWarmUp = self->services_.speechWarmUp;
        try {
            co_await speechWarmUp.warmUpForUse();
            co_return true;
        } catch (const CancellationError&) {
            co_return false;
        } catch (const std::exception& error) {
            if (self) {
                self->plog_.info("pipeline: speech warm-up at take start failed error={}", error.what());
            }
            co_return false;
        }
    });
    auto polish = startPolishWarmUp(context);
    auto readiness = [self = QPointer(this), speech, polish, generation]() -> Async<void> {
        const bool speechReady = co_await succeeded(speech);
        const bool polishReady = co_await succeeded(polish);
        if (!self || self->captureGeneration_ != generation || !self->isCapturing_ || !speechReady
            || !polishReady) {
            co_return;
        }
        self->emitStage(DictationStage::recordingReady());
    };
    spawn(mainExecutor(), std::move(readiness));
}

Task<bool> DictationCoordinator::startPolishWarmUp(const AppContext& context)
{
    return spawn(mainExecutor(), [self = QPointer(this), context]() -> Async<bool> {
        if (!self) {
            co_return false;
        }
        if (!self->polishRunsForTakes()) {
            co_return true;
        }
        const auto params = self->resolvePipelineParams(context);
        if (params.cleanup == wordmere::CleanupLevel::off) {
            co_return true;
        }
        std::optional<std::string> mode = params.promptMode();
        co_return co_await self->services_.polish.warmActiveTier(std::move(mode), false);
    });
}

PipelineParams DictationCoordinator::resolvePipelineParams(const AppContext& context) const
{
    if (!state_) {
        return PipelineParams {};
    }
    return PipelineParams::forStyle(state_->resolvedStyle(TargetCategory::of(context)));
}

void DictationCoordinator::startMicrophone(int generation)
{
    if (services_.microphone.status() == MicrophoneAuthorization::notDetermined) {
        requestMicrophone(generation);
        return;
    }
    enqueueRecorderStart(generation);
}

void DictationCoordinator::requestMicrophone(int generation)
{
    spawn(mainExecutor(), [self = QPointer(this), generation]() -> Async<void> {
        if (!self) {
            co_return;
        }
        auto& microphone = self->services_.microphone;
        bool granted = false;
        try {
            granted = co_await microphone.requestAccess();
        } catch (const CancellationError&) {
            co_return;
        } catch (const std::exception& error) {
            if (self) {
                self->plog_.error("pipeline: microphone access request failed error={}", error.what());
            }
        }
        if (self) {
            self->microphoneAnswered(generation, granted);
        }
    });
}

void DictationCoordinator::microphoneAnswered(int generation, bool granted)
{
    if (captureGeneration_ != generation) {
        return;
    }
    if (!granted) {
        isCapturing_ = false;
        services_.levelMeter.stop();
        const auto notice = MicrophoneNotice::forRefusal(services_.microphone.status());
        fail(notice.toast, notice.pill);
        return;
    }
    if (!isCapturing_) {
        plog_.info("pipeline: mic permission answered after the take ended \u2014 recorder not started");
        return;
    }
    enqueueRecorderStart(generation);
}

void DictationCoordinator::enqueueRecorderStart(int generation)
{
    recorderOps_.enqueue([self = QPointer(this), generation]() -> Async<void> {
        if (!self) {
            co_return;
        }
        auto& recorder = self->services_.recorder;
        std::string failure;
        try {
            co_await recorder.warmUp();
            if (!self) {
                co_return;
            }
            co_await recorder.start();
            co_return;
        } catch (const CancellationError&) {
            if (self) {
                self->plog_.info("pipeline: recorder start cancelled generation={}", generation);
            }
            co_return;
        } catch (const std::exception& error) {
            failure = error.what();
        }
        if (!self) {
            co_return;
        }
        // The reading the failure is judged by is taken afresh, off the main thread.
        co_await self->services_.microphone.refresh();
        if (!self || self->captureGeneration_ != generation) {
            co_return;
        }
        self->recorderStartFailed(failure);
    });
}

void DictationCoordinator::recorderStartFailed(const std::string& description)
{
    const auto status = services_.microphone.status();
    plog_.error(
        "microphone start failed permission={} error={}", MicrophoneNotice::logNumber(status), description);
    isCapturing_ = false;
    services_.levelMeter.stop();
    const auto notice = MicrophoneNotice::forFailedStart(status);
    fail(notice.toast, notice.pill);
}

void DictationCoordinator::handleRecorderTermination(RecorderTerminationReason reason)
{
    if (!isCapturing_) {
        return;
    }
    isCapturing_ = false;
    services_.levelMeter.stop();
    emitStage(DictationStage::transcribing());
    plog_.error("pipeline: recorder ended the take early ({})", terminationName(reason));
    if (state_) {
        state_->showToast(std::string(terminationToast(reason)));
    }
    auto context = services_.targets.current();
    targetContext_ = unknownContext();
    const int runID = openProcessingRun();
    enqueueTerminationStop(runID, std::move(context), std::string(terminationNote(reason)));
}

} // namespace tessary
