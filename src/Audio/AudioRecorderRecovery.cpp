// The recorder's recovery: the start-up check, the input-only capture fallback, configuration changes with
// their rebuilds and storm, and the parking of the graph after a take.
#include "Audio/AudioRecorder.h"
#include "Audio/RecorderError.h"
#include "Platform/Audio/AudioPlatformError.h"
#include "Platform/Capture/MicrophoneCaptureError.h"

namespace tessary {

namespace {

// The recorder's error for a failed start of the input-only capture; others pass unchanged.
std::exception_ptr asRecorderError(std::exception_ptr failure)
{
    using Kind = platform::MicrophoneCaptureError::Kind;
    try {
        std::rethrow_exception(failure);
    } catch (const platform::MicrophoneCaptureError& error) {
        switch (error.kind()) {
        case Kind::permissionDenied:
            return std::make_exception_ptr(RecorderError::permissionDenied());
        case Kind::noInputAvailable:
            return std::make_exception_ptr(RecorderError::noInputAvailable());
        case Kind::didNotStart:
            break;
        }
        return std::make_exception_ptr(RecorderError::engineFailed(error.what()));
    } catch (...) {
        return failure;
    }
}

} // namespace

void AudioRecorder::cancelStartupCheck()
{
    ++startupCheckSerial_;
    if (startupCheck_) {
        startupCheck_->cancel();
        startupCheck_.reset();
    }
}

void AudioRecorder::checkStartupLater()
{
    cancelStartupCheck();
    auto epoch = takeEpoch_;
    auto check
        = [weak = weak_from_this(), &clock = clock_, epoch, serial = startupCheckSerial_]() -> Async<void> {
        bool cancelled = false;
        try {
            co_await clock.sleepFor(startupCheckDelay);
        } catch (const CancellationError&) {
            cancelled = true;
        }
        auto self = weak.lock();
        // A check whose wake was already queued when a newer one replaced it stays silent.
        if (cancelled || !self || self->startupCheckSerial_ != serial) {
            co_return;
        }
        co_await self->checkStartup(epoch);
    };
    startupCheck_ = spawn(executor_, std::move(check));
}

Async<void> AudioRecorder::checkStartup(std::uint64_t epoch)
{
    bool capturing = captureFallback_ ? captureFallback_->isRunning() : engine_ && engine_->isRunning();
    bool healthy = accumulator_->firstSampleAt() && capturing;
    if (!isRecording_ || takeEpoch_ != epoch || healthy) {
        co_return;
    }
    if (rebuildInFlight_) {
        checkStartupLater();
        co_return;
    }
    if (startupRecoveryAttempted_) {
        log_.error("input still unavailable after startup recovery — ending take");
        failCapture(epoch);
        co_return;
    }
    startupRecoveryAttempted_ = true;
    log_.notice("input startup unhealthy — recovering with input-only microphone capture");
    std::string failure;
    bool takeEnded = false;
    try {
        co_await startCaptureFallback(epoch);
    } catch (const CancellationError&) {
        takeEnded = true;
    } catch (const std::exception& error) {
        failure = error.what();
    }
    if (!takeEnded && !failure.empty()) {
        log_.error("input-only recovery failed: {}", failure);
        failCapture(epoch);
    }
}

Async<void> AudioRecorder::startCaptureFallback(std::uint64_t epoch)
{
    if (!isRecording_ || takeEpoch_ != epoch) {
        throw CancellationError();
    }
    releaseGraph();
    stopCaptureFallback();
    auto wanted = wantedDevice();
    auto uid = wanted ? devices_.deviceUID(*wanted) : std::nullopt;
    if (!uid) {
        throw RecorderError::noInputAvailable();
    }
    auto reportFailure = hopping([epoch](AudioRecorder& self) { return self.reportCaptureFailure(epoch); });
    auto capture = captureMaker_(makeTap(), std::move(reportFailure));
    captureFallback_ = capture;
    startupRecoveryAttempted_ = true;
    std::exception_ptr failure;
    try {
        co_await capture->start(*uid);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        capture->stop();
        if (takeEpoch_ == epoch) {
            captureFallback_.reset();
        }
        std::rethrow_exception(asRecorderError(failure));
    }
    if (!isRecording_ || takeEpoch_ != epoch) {
        capture->stop();
        throw CancellationError();
    }
    boundInputID_ = wanted;
    preferCaptureFallback_ = true;
    checkStartupLater();
}

Async<void> AudioRecorder::reportCaptureFailure(std::uint64_t epoch)
{
    failCapture(epoch);
    co_return;
}

void AudioRecorder::stopCaptureFallback()
{
    if (captureFallback_) {
        captureFallback_->stop();
        captureFallback_.reset();
    }
}

void AudioRecorder::failCapture(std::uint64_t epoch)
{
    if (!isRecording_ || takeEpoch_ != epoch) {
        return;
    }
    endTakeWith(RecorderTerminationReason::deviceLost);
}

void AudioRecorder::endTakeWith(RecorderTerminationReason reason)
{
    recordingFlag_->store(false);
    stopCaptureFallback();
    releaseGraph();
    isRecording_ = false;
    ++takeEpoch_;
    terminations_.send(reason);
}

void AudioRecorder::observeConfigChanges(platform::AudioInputGraph& graph)
{
    removeConfigObserver();
    auto changed = hopping([](AudioRecorder& self) { return self.handleConfigurationChange(); });
    inputRouteListener_ = platform_.observeRoute([changed](platform::AudioRouteChange) { changed(); });
    configObserver_ = graph.observeConfigurationChanges(changed);
}

void AudioRecorder::removeConfigObserver()
{
    inputRouteListener_.cancel();
    configObserver_.cancel();
}

Async<void> AudioRecorder::handleConfigurationChange()
{
    if (!isRecording_) {
        handleIdleConfigurationChange();
        co_return;
    }
    if (!engine_) {
        co_return;
    }
    auto epoch = takeEpoch_;
    if (routeCheck(*engine_) && engine_->isRunning() && formatUnchanged(*engine_)) {
        log_.info("configuration-change echo ignored (engine running, format unchanged)");
        co_return;
    }
    if (rebuildInFlight_) {
        co_return;
    }
    rebuildInFlight_ = true;
    ++takeRebuilds_;
    if (takeRebuilds_ > maxRebuildsPerTake) {
        log_.error(
            "configuration-change storm (rebuild #{}) — ending the take to protect the mic", takeRebuilds_);
        endTakeWith(RecorderTerminationReason::configurationStorm);
        rebuildInFlight_ = false;
        co_return;
    }
    log_.notice("audio configuration changed mid-take — rebuilding engine/tap to keep recording ({}/{})",
        takeRebuilds_, maxRebuildsPerTake);
    releaseGraph();
    co_await pause(rebuildPause);
    co_await rebuildAfterChange(epoch);
    rebuildInFlight_ = false;
}

Async<void> AudioRecorder::rebuildAfterChange(std::uint64_t epoch)
{
    if (!isRecording_ || takeEpoch_ != epoch) {
        co_return;
    }
    auto failure = co_await buildFailure(true);
    if (failure.empty()) {
        checkStartupLater();
        co_return;
    }
    if (!isRecording_ || takeEpoch_ != epoch) {
        log_.info("rebuild failed for a take that had already ended — leaving the current take alone");
        co_return;
    }
    log_.error("could not rebuild engine after configuration change: {}", failure);
    endTakeWith(RecorderTerminationReason::deviceLost);
}

void AudioRecorder::handleIdleConfigurationChange()
{
    if (!engine_) {
        return;
    }
    if (routeCheck(*engine_) && engine_->isRunning() && formatUnchanged(*engine_)) {
        return;
    }
    releasePrewarmedIfIdle();
    log_.info("audio configuration changed while idle — preparing current input");
}

void AudioRecorder::parkInputGraphAfterTake()
{
    if (!engine_ || !routeCheck(*engine_)) {
        releasePrewarmedIfIdle();
        return;
    }
    removeConfigObserver();
    engine_->stop();
    try {
        engine_->prepare();
    } catch (const platform::AudioPlatformError& error) {
        log_.info("parked input could not be prepared again: {}", error.what());
        releasePrewarmedIfIdle();
    }
}

} // namespace tessary
