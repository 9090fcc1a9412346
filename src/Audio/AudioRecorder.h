#pragma once

#include "Audio/AudioInputDevices.h"
#include "Audio/AudioSampleSink.h"
#include "Audio/CaptureTap.h"
#include "Audio/LockedCell.h"
#include "Audio/RecorderTerminationReason.h"
#include "Audio/SampleAccumulator.h"
#include "Foundation/Async.h"
#include "Foundation/AsyncStream.h"
#include "Foundation/Clock.h"
#include "Foundation/Logger.h"
#include "Foundation/SerialExecutor.h"
#include "Foundation/Task.h"
#include "Platform/Audio/AudioFormat.h"
#include "Platform/Audio/AudioInputGraph.h"
#include "Platform/Audio/AudioObservation.h"
#include "Platform/Audio/AudioPlatform.h"
#include "Platform/Capture/MicrophoneCapture.h"

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tessary {

// Records the microphone for one dictation take at a time and hands the take back as 16 kHz mono samples,
// at most ten minutes of them, held in memory. The microphone is open only while a take records; between
// takes the recorder may keep a capture graph that is built, bound, tapped and prepared but not started,
// so the next take starts quickly.
//
// A take survives a microphone that does not deliver (two seconds after the start the take moves once to
// the input-only capture, and later takes start there until the microphone setting is applied again), a
// device that is switched or unplugged (up to three rebuilds of the graph per take) and bursts of
// configuration changes (the fourth ends the take). The recorder ends a take by itself only through
// `terminations`, leaving the samples for stop().
//
// An actor: operations run one at a time on its executor; while one waits (permission request, busy
// retry, fallback start, rebuild pause) another may run, so every resumed operation checks `takeEpoch`.
class AudioRecorder : public std::enable_shared_from_this<AudioRecorder> {
public:
    static constexpr std::size_t maxSamples = SampleAccumulator::recorderCap;
    static constexpr auto startupCheckDelay = std::chrono::seconds(2);
    static constexpr auto rebuildPause = std::chrono::milliseconds(300);
    static constexpr auto busyRetryPause = std::chrono::milliseconds(300);
    static constexpr int maxRebuildsPerTake = 3;
    static constexpr std::uint32_t tapFrames = 1024;

    struct Dependencies {
        // Must outlive the recorder, as must the clock and the level sink.
        platform::AudioPlatform* platform = nullptr;
        // Makes the input-only capture of each attempt.
        platform::MicrophoneCapture::Maker captureMaker;
        Clock* clock = nullptr;
    };

    static std::shared_ptr<AudioRecorder> create(Dependencies dependencies);
    ~AudioRecorder();

    AudioRecorder(const AudioRecorder&) = delete;
    AudioRecorder& operator=(const AudioRecorder&) = delete;

    Async<bool> isRecording();
    // The latest chunk's root mean square, 0…1; 0 after stop() or cancel(). Any thread.
    double audioRmsLevel() const;
    Async<bool> didHitMaxLength();
    // Seconds from the start request to running capture, for the current or last take.
    Async<double> lastStartLatency();
    // Seconds from the start request to the first non-empty chunk of the last stopped take (0 if none).
    Async<double> lastFirstSampleLatency();
    Async<std::uint64_t> takeEpoch();
    // The wanted microphone's name; absent follows the system's default input.
    Async<std::optional<std::string>> selectedInputName();

    // The legacy keep-microphone-ready request: the recorder always stays in recording-only mode.
    Async<void> setKeepReady(bool requested);
    // While any reason is set (the shell uses "sleep", "session", "lock"), no idle graph is prepared.
    Async<void> setReadinessSuspended(bool suspended, std::string reason);
    // Graphs built afterwards deliver each chunk's level to the sink; absent delivers to none.
    Async<void> setLevelSink(AudioSampleSink* sink);
    Async<void> setInputDeviceName(std::optional<std::string> name);

    // Confirms microphone access, asking for it when undecided. Throws RecorderError (permissionDenied,
    // or noInputAvailable when the sound server has no capture source).
    Async<void> warmUp();
    // Builds an idle graph, without opening the microphone, when nothing records, no graph exists, no
    // readiness block is set and access is already authorised. Never throws.
    Async<void> prepareIdleInput();

    // Begins a take; returns once capture runs. Does nothing while a take records. Throws RecorderError,
    // or CancellationError when the take was stopped or replaced while it started.
    Async<void> start();
    // Ends the take and hands its samples over; works in any state (empty when there is no take).
    Async<std::vector<float>> stop();
    // Ends the take and discards its samples.
    Async<void> cancel();
    // Ends any take and releases the graph, for shutdown.
    Async<void> teardown();

    // The recorder's own ends of takes, in order; one consumer reads it.
    AsyncStream<RecorderTerminationReason> terminations() const { return terminations_; }

private:
    explicit AudioRecorder(Dependencies dependencies);

    // Operations on the executor.
    Async<void> startTake();
    Async<void> startPreparedOrCold(std::uint64_t epoch);
    Async<void> startCold(std::uint64_t epoch);
    std::vector<float> stopTake();
    void cancelTake();
    Async<void> prepareIdleInputHere();
    Async<void> warmUpHere();
    Async<void> setInputDeviceNameHere(std::optional<std::string> name);
    void refreshReadiness();
    void beginTake();
    double secondsSinceRequest() const;

    // The capture graph and its tap.
    Async<void> buildEngineAndStart(bool startNow);
    // Builds (and starts, when asked) the graph; the failure's description, or empty when it worked.
    Async<std::string> buildFailure(bool startNow);
    Async<void> startWithBusyRetry(platform::AudioInputGraph& graph, std::uint64_t epoch);
    void claimSlot(
        std::shared_ptr<platform::AudioInputGraph> graph, platform::AudioDeviceID wanted, bool startNow);
    void releasePrewarmedIfIdle();
    // Removes the observers and the tap, stops the graph and empties the slot.
    void releaseGraph();
    CaptureTap makeTap() const;
    std::optional<platform::AudioDeviceID> wantedDevice() const;
    bool routeCheck(const platform::AudioInputGraph& graph) const;
    bool formatUnchanged(const platform::AudioInputGraph& graph) const;

    // Recovery.
    void checkStartupLater();
    void cancelStartupCheck();
    Async<void> checkStartup(std::uint64_t epoch);
    Async<void> startCaptureFallback(std::uint64_t epoch);
    // Starts the input-only capture for the take; on failure the take is no longer recording and the
    // failure is returned.
    Async<std::exception_ptr> takeFallbackFailure(std::uint64_t epoch);
    void failCapture(std::uint64_t epoch);
    void endTakeWith(RecorderTerminationReason reason);
    void stopCaptureFallback();
    // Ends the current take's capture: no more samples are taken and the epoch moves on.
    void endRecording();
    void observeConfigChanges(platform::AudioInputGraph& graph);
    void removeConfigObserver();
    Async<void> handleConfigurationChange();
    Async<void> rebuildAfterChange(std::uint64_t epoch);
    void handleIdleConfigurationChange();
    void parkInputGraphAfterTake();
    // Waits; a cancelled wait counts as elapsed.
    Async<void> pause(Clock::Duration duration);
    Async<void> reportCaptureFailure(std::uint64_t epoch);
    // A callback for another thread: runs work on the recorder's executor in a new task, when the recorder
    // still exists. It holds the recorder weakly and never blocks.
    std::function<void()> hopping(std::function<Async<void>(AudioRecorder&)> work);

    platform::AudioPlatform& platform_;
    AudioInputDevices devices_;
    platform::MicrophoneCapture::Maker captureMaker_;
    Clock& clock_;
    SerialExecutor executor_ { "app.wordmere.recorder" };
    Logger log_ { "wordmere", "dictation" };

    bool isRecording_ = false;
    bool didHitMaxLength_ = false;
    double lastStartLatency_ = 0;
    double lastFirstSampleLatency_ = 0;
    std::optional<Clock::TimePoint> takeRequestedAt_;
    std::optional<Task<void>> startupCheck_;
    std::uint64_t startupCheckSerial_ = 0;
    bool startupRecoveryAttempted_ = false;
    std::shared_ptr<SampleAccumulator> accumulator_;
    std::shared_ptr<AtomicBool> recordingFlag_ = std::make_shared<AtomicBool>(false);
    std::shared_ptr<platform::AudioInputGraph> engine_;
    std::shared_ptr<platform::MicrophoneCapture> captureFallback_;
    bool preferCaptureFallback_ = false;
    bool isWarmedUp_ = false;
    std::shared_ptr<AtomicFloat> atomicRMS_ = std::make_shared<AtomicFloat>(0);
    std::uint64_t takeEpoch_ = 0;
    std::optional<platform::AudioFormat> tapFormat_;
    bool rebuildInFlight_ = false;
    int takeRebuilds_ = 0;
    platform::AudioObservation configObserver_;
    AudioSampleSink* levelSink_ = nullptr;
    bool keepReady_ = false;
    std::set<std::string> readinessBlocks_;
    std::optional<std::string> selectedInputName_;
    std::optional<platform::AudioDeviceID> boundInputID_;
    platform::AudioObservation inputRouteListener_;
    AsyncStream<RecorderTerminationReason> terminations_;
};

} // namespace tessary
