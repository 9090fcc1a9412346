// The recorder's capture graph: building, binding and tapping it, the busy retry, the slot and its release.
#include "Audio/AudioRecorder.h"
#include "Audio/RecorderError.h"
#include "Platform/Audio/AudioPlatformError.h"

#include <string>

namespace tessary {

using platform::AudioPlatformError;

Async<void> AudioRecorder::buildEngineAndStart(bool startNow)
{
    auto epoch = takeEpoch_;
    auto graph = platform_.makeInputGraph();
    auto wanted = wantedDevice();
    if (!wanted) {
        throw RecorderError::noInputAvailable();
    }
    auto initial = graph->currentDevice();
    bool rebound = !devices_.routeContainsInput(initial, wanted);
    if (rebound) {
        try {
            graph->setDevice(*wanted);
        } catch (const AudioPlatformError& error) {
            throw RecorderError::engineFailed(
                "Could not connect the selected microphone (" + std::to_string(error.code()) + ").");
        }
    }
    log_.info("input route: requested={} initial={} rebound={}", *wanted, initial.value_or(0), rebound);
    if (graph->inputFormat().channelCount == 0) {
        throw RecorderError::noInputAvailable();
    }
    try {
        graph->installTap(tapFrames, makeTap());
        graph->prepare();
    } catch (const AudioPlatformError& error) {
        throw RecorderError::engineFailed(error.what());
    }
    if (startNow) {
        co_await startWithBusyRetry(*graph, epoch);
    }
    claimSlot(std::move(graph), *wanted, startNow);
}

Async<std::string> AudioRecorder::buildFailure(bool startNow)
{
    try {
        co_await buildEngineAndStart(startNow);
    } catch (const std::exception& error) {
        co_return error.what();
    }
    co_return std::string();
}

Async<void> AudioRecorder::startWithBusyRetry(platform::AudioInputGraph& graph, std::uint64_t epoch)
{
    std::string failure;
    try {
        graph.start();
        co_return;
    } catch (const AudioPlatformError& error) {
        failure = error.what();
    }
    log_.error("engine.start() failed (device busy?): {} — retrying in 300ms", failure);
    co_await pause(busyRetryPause);
    if (takeEpoch_ != epoch || !isRecording_) {
        graph.removeTap();
        log_.info("engine start abandoned — take was stopped during the busy retry");
        throw RecorderError::engineFailed("take stopped during device-busy retry");
    }
    try {
        graph.start();
        co_return;
    } catch (const AudioPlatformError& error) {
        failure = error.what();
    }
    graph.removeTap();
    log_.error("engine.start() failed again after retry: {}", failure);
    throw RecorderError::engineFailed(failure);
}

void AudioRecorder::claimSlot(
    std::shared_ptr<platform::AudioInputGraph> graph, platform::AudioDeviceID wanted, bool startNow)
{
    if (engine_) {
        graph->removeTap();
        graph->stop();
        log_.error("engine build discarded — the engine slot was claimed while this build was in flight");
        throw RecorderError::engineFailed("engine slot already occupied");
    }
    engine_ = std::move(graph);
    boundInputID_ = wanted;
    log_.info("input prepared: requested={} hal={} running={}", wanted, engine_->currentDevice().value_or(0),
        engine_->isRunning());
    tapFormat_ = engine_->inputFormat();
    if (startNow) {
        observeConfigChanges(*engine_);
    }
}

void AudioRecorder::releasePrewarmedIfIdle()
{
    if (isRecording_ || !engine_) {
        return;
    }
    releaseGraph();
    log_.info("idle microphone released");
}

void AudioRecorder::releaseGraph()
{
    removeConfigObserver();
    if (!engine_) {
        return;
    }
    engine_->removeTap();
    engine_->stop();
    engine_.reset();
}

CaptureTap AudioRecorder::makeTap() const
{
    return CaptureTap({ recordingFlag_, atomicRMS_, accumulator_, terminations_, levelSink_ });
}

std::optional<platform::AudioDeviceID> AudioRecorder::wantedDevice() const
{
    if (selectedInputName_) {
        if (auto named = devices_.currentID(*selectedInputName_)) {
            return named;
        }
    }
    return devices_.defaultInputID();
}

bool AudioRecorder::routeCheck(const platform::AudioInputGraph& graph) const
{
    return devices_.routeContainsInput(graph.currentDevice(), wantedDevice());
}

bool AudioRecorder::formatUnchanged(const platform::AudioInputGraph& graph) const
{
    return tapFormat_ && graph.inputFormat() == *tapFormat_;
}

} // namespace tessary
