#include "Audio/AudioFormatConverter.h"
#include "Audio/AudioLevelMeter.h"
#include "Audio/AudioRecorder.h"
#include "Audio/AudioRecorderCalls.h"
#include "Foundation/Logger.h"
#include "Platform/Audio/PulseAudioPlatform.h"
#include "Platform/Capture/AlsaMicrophoneCapture.h"
#include "support/AlsaPulseRoute.h"
#include "support/MainLoop.h"
#include "support/PulseAudioServer.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

namespace tessary {
namespace {

using namespace std::chrono_literals;
using Reason = RecorderTerminationReason;

// A recorder on a private sound server with its virtual microphone; the input-only capture reaches the
// same server through ALSA's pulse plugin. Time is real here: the takes record real audio.
class AudioRecorderLive : public ::testing::Test, protected testing::AudioRecorderCalls {
protected:
    AudioRecorderLive() { recorder = AudioRecorder::create({ &platform, trackedCaptureMaker(), nullptr }); }

    // A stopped input-only capture closes its ALSA session later on its own queue; the sound server must
    // outlive that close, or the pulse plugin blocks the capture's reading thread for good.
    void TearDown() override
    {
        teardown();
        testing::pumpUntil([&] {
            std::lock_guard lock(capturesMutex);
            return std::ranges::all_of(captures, [](const auto& capture) { return capture.expired(); });
        });
    }

    platform::MicrophoneCapture::Maker trackedCaptureMaker()
    {
        return [this, make = platform::AlsaMicrophoneCapture::maker()](auto consume, auto failed) {
            auto capture = make(std::move(consume), std::move(failed));
            std::lock_guard lock(capturesMutex);
            captures.push_back(capture);
            return capture;
        };
    }

    double seconds(Async<double> (AudioRecorder::*query)())
    {
        return run([&]() -> Async<double> { co_return co_await (recorder.get()->*query)(); });
    }
    std::vector<float> recordFor(std::chrono::milliseconds duration)
    {
        start();
        std::this_thread::sleep_for(duration);
        return stop();
    }

    // A take timed around its calls. At 16 kHz its samples cover the time it surely ran (from start's return
    // to the stop call) at least and the time it can have run (from the start call to stop's return) at most,
    // each within an allowance for the capture's start-up and for the audio the sound server had buffered: a
    // loaded machine lengthens both bounds, a wrong rate or lost audio falls outside.
    struct TimedTake {
        std::vector<float> samples;
        float liveLevel = 0;
        std::chrono::duration<double> surely {};
        std::chrono::duration<double> atMost {};
    };
    TimedTake timedTake(std::chrono::milliseconds duration)
    {
        auto startCalled = std::chrono::steady_clock::now();
        start();
        auto startReturned = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(duration);
        TimedTake take;
        take.liveLevel = recorder->audioRmsLevel();
        auto stopCalled = std::chrono::steady_clock::now();
        take.samples = stop();
        take.atMost = std::chrono::steady_clock::now() - startCalled;
        take.surely = stopCalled - startReturned;
        return take;
    }
    static void expectLengthFits(const TimedTake& take)
    {
        constexpr double rate = 16000;
        constexpr double allowance = 0.3;
        auto seconds = double(take.samples.size()) / rate;
        EXPECT_GE(seconds, take.surely.count() - allowance);
        EXPECT_LE(seconds, take.atMost.count() + allowance);
    }
    static float levelOf(std::span<const float> samples)
    {
        return AudioLevelMeter::normalizedLevel(
            samples, AudioLevelMeter::defaultFloorDB, AudioLevelMeter::defaultCeilDB);
    }

    testing::TemporaryFolder folder;
    testing::PulseAudioServer server;
    testing::AlsaPulseRoute route { folder.path(), std::getenv("PULSE_SERVER") };
    platform::PulseAudioPlatform platform;
    ScopedLogCapture logs;
    std::mutex capturesMutex;
    std::vector<std::weak_ptr<platform::MicrophoneCapture>> captures;
};

TEST_F(AudioRecorderLive, ThreeSecondTakesRecordTheMicrophoneAndTheSecondReusesTheParkedGraph)
{
    server.playTone(440, 0.25);
    warmUp();

    auto coldTake = timedTake(3s);
    const auto& cold = coldTake.samples;
    auto coldStart = seconds(&AudioRecorder::lastStartLatency);
    auto coldFirst = seconds(&AudioRecorder::lastFirstSampleLatency);
    expectLengthFits(coldTake);
    EXPECT_GT(coldTake.liveLevel, 0.1);
    ASSERT_GT(cold.size(), 16000u);
    EXPECT_GT(levelOf(std::span(cold).last(16000)), 0.0f);
    EXPECT_TRUE(logs->contains("recording started (mic ready in"));

    auto warmTake = timedTake(3s);
    const auto& warm = warmTake.samples;
    auto warmStart = seconds(&AudioRecorder::lastStartLatency);
    auto warmFirst = seconds(&AudioRecorder::lastFirstSampleLatency);
    expectLengthFits(warmTake);
    EXPECT_GT(levelOf(std::span(warm).last(16000)), 0.0f);
    EXPECT_EQ(logs->count("recording started (prepared graph, mic ready in"), 1u);
    EXPECT_GT(warmFirst, 0.0);

    std::cout << "[ latency ] key press to first sample: warm take (parked graph) " << warmFirst * 1000
              << " ms (capture running after " << warmStart * 1000 << " ms); cold take " << coldFirst * 1000
              << " ms (capture running after " << coldStart * 1000 << " ms)\n";
}

TEST_F(AudioRecorderLive, RemovingTheMicrophoneMidTakeEndsTheTakeWithDeviceLost)
{
    server.playTone(440, 0.25);
    warmUp();
    start();
    ASSERT_TRUE(testing::pumpUntil([&] { return recorder->audioRmsLevel() > 0.1; }));
    server.unplugMicrophone();
    ASSERT_TRUE(testing::pumpUntil([&] { return recorder->terminations().bufferedCount() > 0; }));

    auto stream = recorder->terminations();
    auto reason = run([stream]() -> Async<std::optional<Reason>> { co_return co_await stream.next(); });
    EXPECT_EQ(reason, Reason::deviceLost);
    EXPECT_FALSE(run([&]() -> Async<bool> { co_return co_await recorder->isRecording(); }));
    EXPECT_GT(stop().size(), 0u);
    EXPECT_EQ(stream.bufferedCount(), 0u);
}

// The virtual microphone delivers nothing while nobody writes to it: the graph stays silent, the take moves
// to the ALSA capture at two seconds, which records once the microphone speaks; the next take starts there.
TEST_F(AudioRecorderLive, ASilentGraphMovesTheTakeToTheAlsaCapture)
{
    warmUp();
    start();
    ASSERT_TRUE(testing::pumpUntil([&] {
        return logs->contains("input startup unhealthy — recovering with input-only microphone capture");
    }));
    server.playTone(440, 0.25);
    ASSERT_TRUE(testing::pumpUntil([&] { return recorder->audioRmsLevel() > 0.1; }));
    auto samples = stop();
    EXPECT_TRUE(logs->contains("input-only microphone capture started"));
    EXPECT_GT(levelOf(std::span(samples).last(std::min<std::size_t>(samples.size(), 1600))), 0.0f);
    EXPECT_EQ(recorder->terminations().bufferedCount(), 0u);

    auto next = recordFor(1s);
    EXPECT_EQ(logs->count("input-only microphone capture started"), 2u);
    EXPECT_GT(next.size(), 8000u);
}

} // namespace
} // namespace tessary
