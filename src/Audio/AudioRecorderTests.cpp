#include "Audio/AudioFormatConverter.h"
#include "Audio/AudioRecorder.h"
#include "Audio/AudioRecorderCalls.h"
#include "Audio/RecorderError.h"
#include "Foundation/Logger.h"
#include "Foundation/ManualClock.h"
#include "Platform/Audio/AudioPlatformError.h"
#include "Platform/Audio/FakeAudioInputGraph.h"
#include "Platform/Audio/FakeAudioPlatform.h"
#include "Platform/Capture/FakeMicrophoneCaptureMaker.h"
#include "Platform/Capture/MicrophoneCaptureError.h"
#include "support/MainLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace tessary {
namespace {

using namespace std::chrono_literals;
using platform::AudioDeviceID;
using platform::AudioFormat;
using platform::FakeAudioInputGraph;
using platform::PcmBuffer;
using platform::SampleType;
using Reason = RecorderTerminationReason;

constexpr AudioDeviceID deskMic = 7;
constexpr AudioDeviceID usbMic = 9;

PcmBuffer constantBuffer(const AudioFormat& format, std::uint32_t frames, float value)
{
    PcmBuffer buffer(format, frames);
    buffer.setFrameLength(frames);
    for (auto& sample : buffer.samples<float>(0)) {
        sample = value;
    }
    return buffer;
}

// The converter keeps a few samples of each chunk back for the next one, so a take holds a little less than
// the frames delivered, never more.
void expectAbout(std::size_t count, double nominal)
{
    EXPECT_LE(double(count), nominal);
    EXPECT_GT(double(count), nominal * 0.85);
}

class AudioRecorderTest : public ::testing::Test, protected testing::AudioRecorderCalls {
protected:
    AudioRecorderTest() { recorder = AudioRecorder::create({ &platform, captures.maker(), &clock }); }

    void SetUp() override
    {
        platform.addDevice({ deskMic, "Desk Mic", "desk-mic", 1, {} });
        platform.addDevice({ usbMic, "USB Mic", "usb-mic", 2, {} });
        platform.setDefaultInput(deskMic);
        AudioFormatConverter::discard(AudioFormatConverter::liveInput);
    }

    void TearDown() override { teardown(); }

    Task<void> startInBackground()
    {
        // On the pool: the test's thread blocks while it waits for the start to sleep.
        return spawn(
            Runtime::shared().poolExecutor(), [r = recorder]() -> Async<void> { co_await r->start(); });
    }
    std::vector<float> stop()
    {
        return run([&]() -> Async<std::vector<float>> { co_return co_await recorder->stop(); });
    }
    // Starts a take whose first graph start fails as busy: the retry pause passes once the start sleeps in
    // it.
    void startThroughTheBusyRetry()
    {
        auto starting = startInBackground();
        ASSERT_TRUE(clock.waitForSleepers(1));
        clock.advance(AudioRecorder::busyRetryPause);
        testing::pumpUntil([&] { return starting.isFinished(); });
        starting.get();
    }
    void cancel()
    {
        run([&]() -> Async<void> { co_await recorder->cancel(); });
    }
    bool isRecording()
    {
        return run([&]() -> Async<bool> { co_return co_await recorder->isRecording(); });
    }
    std::uint64_t epoch()
    {
        return run([&]() -> Async<std::uint64_t> { co_return co_await recorder->takeEpoch(); });
    }

    std::shared_ptr<FakeAudioInputGraph> runningGraph() const
    {
        for (const auto& graph : platform.graphs()) {
            if (graph->isRunning()) {
                return graph;
            }
        }
        return nullptr;
    }
    bool anyGraphRunning() const { return runningGraph() != nullptr; }
    // A rebuilt graph runs and its observers are installed (the recorder does both in one step, which the
    // test's thread may see half done).
    bool rebuiltGraphObserved() const
    {
        auto graph = runningGraph();
        return graph && graph->configurationObserverCount() > 0;
    }

    // Every termination sent so far, once the recorder has settled.
    std::vector<Reason> terminations()
    {
        auto stream = recorder->terminations();
        std::vector<Reason> reasons;
        while (stream.bufferedCount() > 0) {
            auto next = run([stream]() -> Async<std::optional<Reason>> { co_return co_await stream.next(); });
            reasons.push_back(*next);
        }
        return reasons;
    }
    void waitForTermination()
    {
        testing::pumpUntil([&] { return recorder->terminations().bufferedCount() > 0; });
    }

    // Lets the pause before a rebuild pass once the recorder sleeps in it: the clock moves by exactly the
    // pause, so no other wait comes due on the way.
    void passRebuildPause(std::size_t changesLogged)
    {
        testing::pumpUntil(
            [&] { return logs->count("audio configuration changed mid-take") >= changesLogged; });
        ASSERT_TRUE(clock.waitForSleeperUntil(clock.now() + AudioRecorder::rebuildPause));
        clock.advance(AudioRecorder::rebuildPause);
    }
    void passRebuildPauseUntilObserved(std::size_t changesLogged)
    {
        passRebuildPause(changesLogged);
        testing::pumpUntil([&] { return rebuiltGraphObserved(); });
    }

    ManualClock clock;
    platform::FakeAudioPlatform platform;
    platform::FakeMicrophoneCaptureMaker captures;
    ScopedLogCapture logs;
    const AudioFormat monoFormat = platform::FakeAudioPlatform::defaultFormat(1);
};

TEST_F(AudioRecorderTest, StartBeforeWarmUpFailsAndChangesNothing)
{
    try {
        start();
        FAIL() << "start() did not fail";
    } catch (const RecorderError& error) {
        EXPECT_EQ(error.kind(), RecorderError::Kind::engineFailed);
        EXPECT_EQ(error.text(), "Call warmUp() before start().");
    }
    EXPECT_EQ(epoch(), 0u);
    EXPECT_EQ(platform.graphsMade(), 0u);
}

struct AuthorizationCase {
    const char* name;
    platform::MicrophoneAuthorization status;
    bool answer;
    std::optional<RecorderError::Kind> failure;
};

class AudioRecorderWarmUp : public AudioRecorderTest,
                            public ::testing::WithParamInterface<AuthorizationCase> { };

TEST_P(AudioRecorderWarmUp, ConfirmsAccessOrFails)
{
    const auto& param = GetParam();
    platform.setAuthorization(param.status);
    platform.setRequestAnswer(param.answer);
    std::optional<RecorderError::Kind> failure;
    try {
        warmUp();
    } catch (const RecorderError& error) {
        failure = error.kind();
    }
    EXPECT_EQ(failure, param.failure);
    EXPECT_EQ(
        platform.requestCount(), param.status == platform::MicrophoneAuthorization::notDetermined ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, AudioRecorderWarmUp,
    ::testing::Values(AuthorizationCase { "authorized", platform::MicrophoneAuthorization::authorized, false,
                          std::nullopt },
        AuthorizationCase { "granted", platform::MicrophoneAuthorization::notDetermined, true, std::nullopt },
        AuthorizationCase { "refused", platform::MicrophoneAuthorization::notDetermined, false,
            RecorderError::Kind::permissionDenied },
        AuthorizationCase { "denied", platform::MicrophoneAuthorization::denied, true,
            RecorderError::Kind::permissionDenied },
        AuthorizationCase { "noInput", platform::MicrophoneAuthorization::noInput, true,
            RecorderError::Kind::noInputAvailable }),
    [](const auto& info) { return info.param.name; });

TEST_F(AudioRecorderTest, StopReturnsTheTakeWithItsFirstSampleLatencyAndParksTheGraph)
{
    warmUp();
    start();
    auto graph = runningGraph();
    ASSERT_TRUE(graph);
    EXPECT_EQ(graph->tapFrames(), AudioRecorder::tapFrames);
    clock.advance(40ms);
    ASSERT_TRUE(graph->deliver(constantBuffer(monoFormat, 4800, 0.5f)));
    ASSERT_TRUE(graph->deliver(constantBuffer(monoFormat, 4800, 0.5f)));
    EXPECT_NEAR(recorder->audioRmsLevel(), 0.5, 0.01);

    auto samples = stop();
    expectAbout(samples.size(), 3200.0);
    EXPECT_EQ(recorder->audioRmsLevel(), 0);
    EXPECT_DOUBLE_EQ(
        run([&]() -> Async<double> { co_return co_await recorder->lastFirstSampleLatency(); }), 0.04);
    EXPECT_FALSE(graph->isRunning());
    EXPECT_TRUE(graph->isPrepared());
    EXPECT_TRUE(graph->hasTap());
    EXPECT_EQ(graph->configurationObserverCount(), 0u);
    EXPECT_EQ(platform.routeObserverCount(), 0u);
    EXPECT_FALSE(graph->deliver(constantBuffer(monoFormat, 4800, 0.5f)));

    // The parked graph carries the next take; a second stop returns nothing.
    start();
    EXPECT_EQ(runningGraph(), graph);
    EXPECT_EQ(platform.graphsMade(), 1u);
    EXPECT_TRUE(logs->contains("recording started (prepared graph, mic ready in 0ms)"));
    EXPECT_EQ(epoch(), 3u);
    stop();
    EXPECT_TRUE(stop().empty());
    EXPECT_EQ(epoch(), 5u);
}

TEST_F(AudioRecorderTest, BuffersAfterTheFlagIsClearedChangeNothing)
{
    warmUp();
    start();
    auto graph = runningGraph();
    ASSERT_TRUE(graph->deliver(constantBuffer(monoFormat, 4800, 0.25f)));
    cancel();
    // The cancelled take's graph is parked; a buffer that still reaches its tap is dropped.
    graph->start();
    graph->deliver(constantBuffer(monoFormat, 4800, 1.0f));
    EXPECT_EQ(recorder->audioRmsLevel(), 0);
    EXPECT_TRUE(stop().empty());
    EXPECT_FALSE(run([&]() -> Async<bool> { co_return co_await recorder->didHitMaxLength(); }));
}

TEST_F(AudioRecorderTest, AStopAfterADeviceSwitchReleasesTheGraph)
{
    warmUp();
    start();
    auto graph = runningGraph();
    run([&]() -> Async<void> { co_await recorder->setInputDeviceName("USB Mic"); });
    EXPECT_EQ(runningGraph(), graph) << "the current take keeps its device";
    stop();
    EXPECT_TRUE(logs->contains("idle microphone released"));
    EXPECT_FALSE(graph->hasTap());

    start();
    auto next = runningGraph();
    ASSERT_TRUE(next);
    EXPECT_NE(next, graph);
    EXPECT_EQ(next->currentDevice(), usbMic);
}

TEST_F(AudioRecorderTest, ReadinessBlocksKeepTheIdleGraphUnbuilt)
{
    run([&]() -> Async<void> { co_await recorder->setReadinessSuspended(true, "lock"); });
    run([&]() -> Async<void> { co_await recorder->prepareIdleInput(); });
    EXPECT_EQ(platform.graphsMade(), 0u);
    run([&]() -> Async<void> { co_await recorder->setReadinessSuspended(false, "lock"); });
    EXPECT_EQ(platform.graphsMade(), 0u);
    run([&]() -> Async<void> { co_await recorder->prepareIdleInput(); });
    ASSERT_EQ(platform.graphs().size(), 1u);
    auto graph = platform.graphs().front();
    EXPECT_TRUE(graph->isPrepared());
    EXPECT_FALSE(graph->isRunning());
    EXPECT_TRUE(logs->contains("idle input graph prepared without opening microphone"));
}

TEST_F(AudioRecorderTest, CancelDuringTheBusyRetryLeavesNoCaptureAndABumpedEpoch)
{
    platform.failStarts(1, platform::AudioPlatformError(16, "Device or resource busy"));
    warmUp();
    auto starting = startInBackground();
    ASSERT_TRUE(clock.waitForSleepers(1));
    cancel();
    clock.advance(AudioRecorder::busyRetryPause);
    testing::pumpUntil([&] { return starting.isFinished(); });

    EXPECT_THROW(starting.get(), CancellationError);
    EXPECT_TRUE(logs->contains("engine start abandoned — take was stopped during the busy retry"));
    EXPECT_FALSE(anyGraphRunning());
    EXPECT_TRUE(captures.captures().empty());
    EXPECT_FALSE(isRecording());
    EXPECT_EQ(epoch(), 2u);
    EXPECT_TRUE(stop().empty());
    EXPECT_TRUE(terminations().empty());
}

TEST_F(AudioRecorderTest, ABusyDeviceIsStartedAgainAfterThePause)
{
    platform.failStarts(1, platform::AudioPlatformError(16, "Device or resource busy"));
    warmUp();
    EXPECT_NO_THROW(startThroughTheBusyRetry());
    auto graph = runningGraph();
    ASSERT_TRUE(graph);
    EXPECT_EQ(graph->startCount(), 2);
    EXPECT_DOUBLE_EQ(run([&]() -> Async<double> { co_return co_await recorder->lastStartLatency(); }), 0.3);
}

TEST_F(AudioRecorderTest, AColdBuildThatFailsMovesTheTakeToTheInputOnlyCapture)
{
    platform.failStarts(2, platform::AudioPlatformError(16, "Device or resource busy"));
    warmUp();
    EXPECT_NO_THROW(startThroughTheBusyRetry());
    EXPECT_FALSE(anyGraphRunning());
    auto capture = captures.latest();
    ASSERT_TRUE(capture);
    EXPECT_EQ(capture->startedUID(), "desk-mic");
    EXPECT_TRUE(logs->contains("audio engine startup failed; trying input-only capture"));
    EXPECT_TRUE(capture->deliver(constantBuffer(monoFormat, 4800, 0.5f)));
    expectAbout(stop().size(), 1600.0);
    EXPECT_TRUE(capture->isStopped());
}

struct SilentEngineCase {
    const char* name;
    bool fallbackStarts;
    const char* endingLog;
};

class AudioRecorderSilentEngine : public AudioRecorderTest,
                                  public ::testing::WithParamInterface<SilentEngineCase> { };

// The engine runs but never delivers: two seconds in, the take moves to the input-only capture; when that
// fails to start, or delivers nothing for two seconds more, the take ends with exactly one deviceLost.
TEST_P(AudioRecorderSilentEngine, MovesToTheFallbackAtTwoSecondsThenEndsWithOneDeviceLost)
{
    const auto& param = GetParam();
    if (!param.fallbackStarts) {
        captures.failStarts(std::make_exception_ptr(platform::MicrophoneCaptureError(
            platform::MicrophoneCaptureError::Kind::noInputAvailable, "no such device")));
    }
    warmUp();
    start();
    auto graph = runningGraph();
    ASSERT_TRUE(graph);
    ASSERT_TRUE(clock.waitForSleepers(1));
    clock.advance(AudioRecorder::startupCheckDelay - 1ms);
    EXPECT_TRUE(captures.captures().empty());
    clock.advance(1ms);
    testing::pumpUntil([&] { return !captures.captures().empty(); });
    EXPECT_TRUE(logs->contains("input startup unhealthy — recovering with input-only microphone capture"));
    EXPECT_FALSE(graph->isRunning());
    EXPECT_FALSE(graph->hasTap());

    if (param.fallbackStarts) {
        testing::pumpUntil([&] { return captures.latest()->isRunning(); });
        ASSERT_TRUE(clock.waitForSleepers(1));
        clock.advance(AudioRecorder::startupCheckDelay);
    }
    waitForTermination();
    EXPECT_TRUE(logs->contains(param.endingLog));
    EXPECT_TRUE(captures.latest()->isStopped());
    EXPECT_FALSE(isRecording());
    clock.advance(AudioRecorder::startupCheckDelay * 2);
    EXPECT_EQ(terminations(), std::vector<Reason> { Reason::deviceLost });
    EXPECT_EQ(captures.captures().size(), 1u);
    EXPECT_FALSE(anyGraphRunning());
}

INSTANTIATE_TEST_SUITE_P(Cases, AudioRecorderSilentEngine,
    ::testing::Values(SilentEngineCase { "fallbackSilentToo", true,
                          "input still unavailable after startup recovery — ending take" },
        SilentEngineCase { "fallbackFailsToStart", false, "input-only recovery failed: no input available" }),
    [](const auto& info) { return info.param.name; });

TEST_F(AudioRecorderTest, AnEngineThatStoppedRunningIsUnhealthyDespiteItsSamples)
{
    warmUp();
    start();
    auto graph = runningGraph();
    graph->deliver(constantBuffer(monoFormat, 4800, 0.5f));
    graph->stopBySystem();
    ASSERT_TRUE(clock.waitForSleepers(1));
    clock.advance(AudioRecorder::startupCheckDelay);
    testing::pumpUntil([&] { return captures.latest() && captures.latest()->isRunning(); });
    captures.latest()->deliver(constantBuffer(monoFormat, 4800, 0.5f));
    // Samples captured before the switch stay in the take.
    expectAbout(stop().size(), 3200.0);
}

TEST_F(AudioRecorderTest, LaterTakesStayOnTheFallbackUntilTheMicrophoneIsAppliedAgain)
{
    warmUp();
    start();
    ASSERT_TRUE(clock.waitForSleepers(1));
    clock.advance(AudioRecorder::startupCheckDelay);
    testing::pumpUntil([&] { return captures.latest() && captures.latest()->isRunning(); });
    stop();
    auto graphs = platform.graphsMade();

    start();
    EXPECT_EQ(captures.captures().size(), 2u);
    EXPECT_TRUE(captures.latest()->isRunning());
    EXPECT_EQ(platform.graphsMade(), graphs);
    stop();

    run([&]() -> Async<void> { co_await recorder->setInputDeviceName(std::nullopt); });
    start();
    EXPECT_EQ(captures.captures().size(), 2u);
    EXPECT_TRUE(anyGraphRunning());
}

TEST_F(AudioRecorderTest, ARuntimeFailureOfTheFallbackEndsTheTakeOnce)
{
    warmUp();
    start();
    ASSERT_TRUE(clock.waitForSleepers(1));
    clock.advance(AudioRecorder::startupCheckDelay);
    testing::pumpUntil([&] { return captures.latest() && captures.latest()->isRunning(); });
    auto capture = captures.latest();
    capture->deliver(constantBuffer(monoFormat, 4800, 0.5f));
    capture->failAtRuntime();
    waitForTermination();
    capture->failAtRuntime();
    EXPECT_FALSE(isRecording());
    EXPECT_EQ(terminations(), std::vector<Reason> { Reason::deviceLost });
    expectAbout(stop().size(), 1600.0);
}

// Three real configuration changes rebuild the graph into the same take; the fourth ends it.
TEST_F(AudioRecorderTest, FourConfigurationChangesEndTheTakeWithAStorm)
{
    warmUp();
    start();
    for (int rebuild = 1; rebuild <= 3; ++rebuild) {
        auto graph = runningGraph();
        ASSERT_TRUE(graph);
        graph->deliver(constantBuffer(monoFormat, 4800, 0.5f));
        graph->stopBySystem();
        graph->changeConfiguration();
        passRebuildPauseUntilObserved(rebuild);
        EXPECT_EQ(platform.graphsMade(), std::size_t(rebuild + 1));
        EXPECT_TRUE(logs->contains(fmt::format(
            "audio configuration changed mid-take — rebuilding engine/tap to keep recording ({}/3)",
            rebuild)));
    }
    EXPECT_TRUE(isRecording());
    auto last = runningGraph();
    last->deliver(constantBuffer(monoFormat, 4800, 0.5f));
    last->stopBySystem();
    last->changeConfiguration();
    waitForTermination();

    EXPECT_TRUE(
        logs->contains("configuration-change storm (rebuild #4) — ending the take to protect the mic"));
    EXPECT_EQ(terminations(), std::vector<Reason> { Reason::configurationStorm });
    EXPECT_FALSE(isRecording());
    EXPECT_FALSE(last->hasTap());
    EXPECT_EQ(platform.routeObserverCount(), 0u);
    expectAbout(stop().size(), 4 * 1600.0);
}

TEST_F(AudioRecorderTest, AnEchoIsNotCountedAndChangesDuringTheRebuildPauseAreIgnored)
{
    warmUp();
    start();
    auto graph = runningGraph();
    graph->changeConfiguration();
    testing::pumpUntil([&] { return logs->contains("configuration-change echo ignored"); });
    EXPECT_EQ(runningGraph(), graph);

    // A device-list change that leaves the route alone is an echo too; a format change is not.
    platform.setDeviceFormat(deskMic, AudioFormat { 44100, 1, SampleType::float32, true });
    graph->changeConfiguration();
    testing::pumpUntil([&] { return !graph->hasTap(); });
    platform.setDefaultInput(usbMic);
    platform.setDefaultInput(deskMic);
    passRebuildPauseUntilObserved(1);
    EXPECT_EQ(platform.graphsMade(), 2u);
    EXPECT_EQ(logs->count("audio configuration changed mid-take"), 1u);
    EXPECT_EQ(runningGraph()->inputFormat().sampleRate, 44100);
}

// The pause and the first startup window end in one step of the clock: the rebuilt graph still gets a whole
// window of its own before the take is judged unhealthy.
TEST_F(AudioRecorderTest, ARebuildRestartsTheStartupWindowEvenWhenTheOldOneEndsWithIt)
{
    warmUp();
    start();
    auto graph = runningGraph();
    graph->stopBySystem();
    graph->changeConfiguration();
    testing::pumpUntil([&] { return logs->contains("audio configuration changed mid-take"); });
    ASSERT_TRUE(clock.waitForSleepers(2));
    clock.advance(AudioRecorder::startupCheckDelay);
    testing::pumpUntil([&] { return rebuiltGraphObserved(); });
    EXPECT_TRUE(isRecording());
    EXPECT_FALSE(logs->contains("input startup unhealthy"));

    ASSERT_TRUE(clock.waitForSleepers(1));
    clock.advance(AudioRecorder::startupCheckDelay);
    testing::pumpUntil([&] { return logs->contains("input startup unhealthy"); });
}

TEST_F(AudioRecorderTest, StopDuringTheRebuildPauseBuildsNothing)
{
    warmUp();
    start();
    auto graph = runningGraph();
    graph->stopBySystem();
    graph->changeConfiguration();
    testing::pumpUntil([&] { return !graph->hasTap(); });
    stop();
    clock.advance(AudioRecorder::rebuildPause);
    // The woken rebuild runs on the recorder before this query does.
    EXPECT_FALSE(isRecording());
    EXPECT_EQ(platform.graphsMade(), 1u);
    EXPECT_TRUE(terminations().empty());

    // The next take starts and rebuilds normally: nothing was left in flight.
    start();
    auto next = runningGraph();
    ASSERT_TRUE(next);
    next->stopBySystem();
    next->changeConfiguration();
    passRebuildPauseUntilObserved(2);
    EXPECT_EQ(logs->count("audio configuration changed mid-take"), 2u);
}

TEST_F(AudioRecorderTest, AnUnpluggedMicrophoneWhoseRebuildFailsEndsTheTakeWithDeviceLost)
{
    warmUp();
    start();
    runningGraph()->deliver(constantBuffer(monoFormat, 4800, 0.5f));
    platform.removeDevice(deskMic);
    passRebuildPause(1);
    waitForTermination();
    EXPECT_TRUE(logs->contains("could not rebuild engine after configuration change: no input available"));
    EXPECT_EQ(terminations(), std::vector<Reason> { Reason::deviceLost });
    EXPECT_FALSE(isRecording());
    EXPECT_FALSE(anyGraphRunning());
    expectAbout(stop().size(), 1600.0);
}

TEST_F(AudioRecorderTest, StopAfterTheCapReturnsExactlyTheCapAndOneMaxLength)
{
    const AudioFormat sixteenKilohertz { 16000, 1, SampleType::float32, true };
    platform.setDeviceFormat(deskMic, sixteenKilohertz);
    warmUp();
    start();
    auto graph = runningGraph();
    const std::uint32_t frames = 160'000;
    auto buffer = constantBuffer(sixteenKilohertz, frames, 0.1f);
    for (std::size_t delivered = 0; delivered < AudioRecorder::maxSamples + 4 * frames; delivered += frames) {
        ASSERT_TRUE(graph->deliver(buffer));
    }
    EXPECT_TRUE(isRecording()) << "reaching the cap does not end the take";
    auto samples = stop();
    EXPECT_EQ(samples.size(), AudioRecorder::maxSamples);
    EXPECT_TRUE(run([&]() -> Async<bool> { co_return co_await recorder->didHitMaxLength(); }));
    EXPECT_EQ(terminations(), std::vector<Reason> { Reason::maxLength });
}

} // namespace
} // namespace tessary
