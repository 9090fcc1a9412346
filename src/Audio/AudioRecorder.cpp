#include "Audio/AudioRecorder.h"

#include "Audio/AudioFormatConverter.h"
#include "Audio/RecorderError.h"

#include <stdexcept>
#include <utility>

namespace tessary {

using platform::MicrophoneAuthorization;

std::shared_ptr<AudioRecorder> AudioRecorder::create(Dependencies dependencies)
{
    if (!dependencies.platform || !dependencies.captureMaker) {
        throw std::invalid_argument("the recorder needs an audio platform and a capture maker");
    }
    return std::shared_ptr<AudioRecorder>(new AudioRecorder(std::move(dependencies)));
}

AudioRecorder::AudioRecorder(Dependencies dependencies)
    : platform_(*dependencies.platform)
    , devices_(*dependencies.platform)
    , captureMaker_(std::move(dependencies.captureMaker))
    , clock_(dependencies.clock ? *dependencies.clock : SteadyClock::shared())
    , accumulator_(std::make_shared<SampleAccumulator>(maxSamples, clock_))
{
}

AudioRecorder::~AudioRecorder()
{
    cancelStartupCheck();
    recordingFlag_->store(false);
    if (captureFallback_) {
        captureFallback_->stop();
    }
    removeConfigObserver();
    if (engine_) {
        engine_->removeTap();
        engine_->stop();
    }
}

Async<bool> AudioRecorder::isRecording()
{
    auto work = [self = shared_from_this()] { return self->isRecording_; };
    co_return co_await enter(executor_, std::move(work));
}

double AudioRecorder::audioRmsLevel() const
{
    return atomicRMS_->load();
}

Async<bool> AudioRecorder::didHitMaxLength()
{
    auto work = [self = shared_from_this()] { return self->didHitMaxLength_; };
    co_return co_await enter(executor_, std::move(work));
}

Async<double> AudioRecorder::lastStartLatency()
{
    auto work = [self = shared_from_this()] { return self->lastStartLatency_; };
    co_return co_await enter(executor_, std::move(work));
}

Async<double> AudioRecorder::lastFirstSampleLatency()
{
    auto work = [self = shared_from_this()] { return self->lastFirstSampleLatency_; };
    co_return co_await enter(executor_, std::move(work));
}

Async<std::uint64_t> AudioRecorder::takeEpoch()
{
    auto work = [self = shared_from_this()] { return self->takeEpoch_; };
    co_return co_await enter(executor_, std::move(work));
}

Async<std::optional<std::string>> AudioRecorder::selectedInputName()
{
    auto work = [self = shared_from_this()] { return self->selectedInputName_; };
    co_return co_await enter(executor_, std::move(work));
}

Async<void> AudioRecorder::setKeepReady(bool requested)
{
    auto work = [self = shared_from_this(), requested] {
        self->keepReady_ = false;
        self->log_.info("recording-only microphone mode (legacy request: {})", requested);
        self->refreshReadiness();
    };
    co_await enter(executor_, std::move(work));
}

Async<void> AudioRecorder::setReadinessSuspended(bool suspended, std::string reason)
{
    auto work = [self = shared_from_this(), suspended, reason] {
        if (suspended) {
            self->readinessBlocks_.insert(reason);
        } else {
            self->readinessBlocks_.erase(reason);
        }
        self->refreshReadiness();
    };
    co_await enter(executor_, std::move(work));
}

Async<void> AudioRecorder::setLevelSink(AudioSampleSink* sink)
{
    auto work = [self = shared_from_this(), sink] { self->levelSink_ = sink; };
    co_await enter(executor_, std::move(work));
}

Async<void> AudioRecorder::setInputDeviceName(std::optional<std::string> name)
{
    auto work
        = [self = shared_from_this(), name]() -> Async<void> { co_await self->setInputDeviceNameHere(name); };
    co_await enter(executor_, std::move(work));
}

Async<void> AudioRecorder::warmUp()
{
    auto work = [self = shared_from_this()]() -> Async<void> { co_await self->warmUpHere(); };
    co_await enter(executor_, std::move(work));
}

Async<void> AudioRecorder::prepareIdleInput()
{
    auto work = [self = shared_from_this()]() -> Async<void> { co_await self->prepareIdleInputHere(); };
    co_await enter(executor_, std::move(work));
}

Async<void> AudioRecorder::start()
{
    auto work = [self = shared_from_this()]() -> Async<void> { co_await self->startTake(); };
    co_await enter(executor_, std::move(work));
}

Async<std::vector<float>> AudioRecorder::stop()
{
    auto work = [self = shared_from_this()] { return self->stopTake(); };
    co_return co_await enter(executor_, std::move(work));
}

Async<void> AudioRecorder::cancel()
{
    auto work = [self = shared_from_this()] { self->cancelTake(); };
    co_await enter(executor_, std::move(work));
}

Async<void> AudioRecorder::teardown()
{
    auto work = [self = shared_from_this()] {
        self->cancelTake();
        self->releasePrewarmedIfIdle();
    };
    co_await enter(executor_, std::move(work));
}

void AudioRecorder::refreshReadiness()
{
    if (engine_ && engine_->isRunning()) {
        releasePrewarmedIfIdle();
    }
}

Async<void> AudioRecorder::warmUpHere()
{
    switch (platform_.authorization()) {
    case MicrophoneAuthorization::authorized:
        isWarmedUp_ = true;
        co_return;
    case MicrophoneAuthorization::notDetermined: {
        auto granted = co_await platform_.requestAuthorization();
        if (!granted) {
            throw RecorderError::permissionDenied();
        }
        isWarmedUp_ = true;
        co_return;
    }
    case MicrophoneAuthorization::noInput:
        throw RecorderError::noInputAvailable();
    case MicrophoneAuthorization::denied:
    case MicrophoneAuthorization::restricted:
        break;
    }
    throw RecorderError::permissionDenied();
}

Async<void> AudioRecorder::prepareIdleInputHere()
{
    if (isRecording_ || engine_ || !readinessBlocks_.empty()
        || platform_.authorization() != MicrophoneAuthorization::authorized) {
        co_return;
    }
    isWarmedUp_ = true;
    auto failure = co_await buildFailure(false);
    if (failure.empty()) {
        log_.info("idle input graph prepared without opening microphone");
    } else {
        log_.info("idle input preparation unavailable: {}", failure);
    }
}

Async<void> AudioRecorder::setInputDeviceNameHere(std::optional<std::string> name)
{
    if (name == selectedInputName_ && engine_) {
        co_return;
    }
    selectedInputName_ = std::move(name);
    preferCaptureFallback_ = false;
    AudioFormatConverter::discard(AudioFormatConverter::liveInput);
    if (isRecording_) {
        co_return;
    }
    releasePrewarmedIfIdle();
    co_await prepareIdleInputHere();
}

Async<void> AudioRecorder::startTake()
{
    if (!isWarmedUp_) {
        throw RecorderError::engineFailed("Call warmUp() before start().");
    }
    if (isRecording_) {
        co_return;
    }
    auto epoch = ++takeEpoch_;
    cancelStartupCheck();
    startupRecoveryAttempted_ = false;
    takeRequestedAt_ = clock_.now();
    lastStartLatency_ = 0;
    lastFirstSampleLatency_ = 0;
    if (engine_ && !routeCheck(*engine_)) {
        releasePrewarmedIfIdle();
    }
    AudioFormatConverter::reset(AudioFormatConverter::liveInput);

    if (!preferCaptureFallback_) {
        co_await startPreparedOrCold(epoch);
        co_return;
    }
    beginTake();
    if (auto failure = co_await takeFallbackFailure(epoch)) {
        std::rethrow_exception(failure);
    }
    lastStartLatency_ = secondsSinceRequest();
}

Async<void> AudioRecorder::startPreparedOrCold(std::uint64_t epoch)
{
    if (engine_) {
        if (routeCheck(*engine_) && formatUnchanged(*engine_)) {
            beginTake();
            std::string failure;
            try {
                engine_->start();
            } catch (const std::exception& error) {
                failure = error.what();
            }
            if (failure.empty()) {
                observeConfigChanges(*engine_);
                lastStartLatency_ = secondsSinceRequest();
                log_.info(
                    "recording started (prepared graph, mic ready in {}ms)", long(lastStartLatency_ * 1000));
                checkStartupLater();
                co_return;
            }
            recordingFlag_->store(false);
            isRecording_ = false;
            log_.info("prepared input start failed; rebuilding: {}", failure);
        }
        releaseGraph();
    }
    co_await startCold(epoch);
}

Async<void> AudioRecorder::startCold(std::uint64_t epoch)
{
    beginTake();
    auto failure = co_await buildFailure(true);
    if (failure.empty()) {
        lastStartLatency_ = secondsSinceRequest();
        log_.info("recording started (mic ready in {}ms)", long(lastStartLatency_ * 1000));
        checkStartupLater();
        co_return;
    }
    if (!isRecording_ || takeEpoch_ != epoch) {
        throw CancellationError();
    }
    log_.error("audio engine startup failed; trying input-only capture: {}", failure);
    auto fallbackFailure = co_await takeFallbackFailure(epoch);
    if (!fallbackFailure || takeEpoch_ == epoch) {
        lastStartLatency_ = secondsSinceRequest();
    }
    if (fallbackFailure) {
        std::rethrow_exception(fallbackFailure);
    }
    log_.info("recording started (mic ready in {}ms)", long(lastStartLatency_ * 1000));
    checkStartupLater();
}

Async<std::exception_ptr> AudioRecorder::takeFallbackFailure(std::uint64_t epoch)
{
    std::exception_ptr failure;
    try {
        co_await startCaptureFallback(epoch);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && takeEpoch_ == epoch) {
        recordingFlag_->store(false);
        isRecording_ = false;
    }
    co_return failure;
}

void AudioRecorder::beginTake()
{
    accumulator_->reset();
    didHitMaxLength_ = false;
    takeRebuilds_ = 0;
    recordingFlag_->store(true);
    isRecording_ = true;
}

double AudioRecorder::secondsSinceRequest() const
{
    if (!takeRequestedAt_) {
        return 0;
    }
    return std::chrono::duration<double>(clock_.now() - *takeRequestedAt_).count();
}

void AudioRecorder::endRecording()
{
    cancelStartupCheck();
    recordingFlag_->store(false);
    stopCaptureFallback();
    isRecording_ = false;
    ++takeEpoch_;
}

std::vector<float> AudioRecorder::stopTake()
{
    endRecording();
    parkInputGraphAfterTake();
    atomicRMS_->store(0);
    didHitMaxLength_ = accumulator_->isCapped();
    auto firstAt = accumulator_->firstSampleAt();
    if (takeRequestedAt_ && firstAt) {
        lastFirstSampleLatency_ = std::chrono::duration<double>(*firstAt - *takeRequestedAt_).count();
    }
    takeRequestedAt_.reset();
    return accumulator_->take();
}

void AudioRecorder::cancelTake()
{
    endRecording();
    didHitMaxLength_ = false;
    parkInputGraphAfterTake();
    atomicRMS_->store(0);
    accumulator_->reset();
}

Async<void> AudioRecorder::pause(Clock::Duration duration)
{
    try {
        co_await clock_.sleepFor(duration);
    } catch (const CancellationError&) {
        // A cancelled wait counts as elapsed.
    }
}

std::function<void()> AudioRecorder::hopping(std::function<Async<void>(AudioRecorder&)> work)
{
    return [weak = weak_from_this(), executor = executor_.executor(), work = std::move(work)] {
        auto task = [weak, work]() -> Async<void> {
            auto self = weak.lock();
            if (!self) {
                co_return;
            }
            auto operation = work(*self);
            co_await std::move(operation);
        };
        spawn(executor, std::move(task));
    };
}

} // namespace tessary
