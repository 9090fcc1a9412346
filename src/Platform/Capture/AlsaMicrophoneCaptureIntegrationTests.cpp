#include "Platform/Capture/AlsaMicrophoneCapture.h"
#include "Platform/Capture/MicrophoneCaptureError.h"
#include "support/AlsaPulseRoute.h"
#include "support/MainLoop.h"
#include "support/PulseAudioServer.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <mutex>

namespace tessary::platform {
namespace {

using namespace std::chrono_literals;

// What the capture delivered, as the recorder would see it.
struct Deliveries {
    std::mutex mutex;
    std::size_t buffers = 0;
    std::size_t frames = 0;
    float peak = 0;
    AudioFormat format;
    std::atomic<int> failures { 0 };

    MicrophoneCapture::Consume consume()
    {
        return [this](const PcmBuffer& buffer) {
            std::lock_guard lock(mutex);
            ++buffers;
            frames += buffer.frameLength();
            format = buffer.format();
            if (buffer.format().sampleType == SampleType::float32) {
                for (float sample : buffer.samples<float>(0)) {
                    peak = std::max(peak, std::fabs(sample));
                }
            }
        };
    }
    MicrophoneCapture::Failed failed()
    {
        return [this] { ++failures; };
    }
    std::size_t bufferCount()
    {
        std::lock_guard lock(mutex);
        return buffers;
    }
};

template <typename Work> void runTask(Work work)
{
    testing::runOnMain(std::move(work));
}

class AlsaMicrophoneCaptureLive : public ::testing::Test {
protected:
    tessary::testing::TemporaryFolder folder;
    tessary::testing::PulseAudioServer server;
    tessary::testing::AlsaPulseRoute route { folder.path(), std::getenv("PULSE_SERVER") };
    Deliveries deliveries;
};

TEST_F(AlsaMicrophoneCaptureLive, CapturesTheVirtualMicrophoneThroughTheDefaultPcmUntilStopped)
{
    server.playTone(440, 0.25);
    auto capture = std::make_shared<AlsaMicrophoneCapture>(deliveries.consume(), deliveries.failed());
    runTask([&]() -> Async<void> { co_await capture->start(server.microphoneSource()); });
    EXPECT_TRUE(capture->isRunning());
    ASSERT_TRUE(testing::pumpUntil([&] { return deliveries.bufferCount() >= 20; }));

    capture->stop();
    EXPECT_FALSE(capture->isRunning());
    auto delivered = deliveries.bufferCount();
    {
        std::lock_guard lock(deliveries.mutex);
        EXPECT_EQ(deliveries.format.sampleType, SampleType::float32);
        EXPECT_GE(deliveries.format.channelCount, 1u);
        EXPECT_GT(deliveries.format.sampleRate, 0);
        EXPECT_GT(deliveries.peak, 0.2f);
    }
    // Once stop() has returned nothing more arrives.
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(deliveries.bufferCount(), delivered);
    EXPECT_EQ(deliveries.failures, 0);
}

TEST_F(AlsaMicrophoneCaptureLive, AStoppedCaptureNeverStarts)
{
    auto capture = std::make_shared<AlsaMicrophoneCapture>(deliveries.consume(), deliveries.failed());
    capture->stop();
    EXPECT_THROW(runTask([&]() -> Async<void> { co_await capture->start(server.microphoneSource()); }),
        CancellationError);
    EXPECT_FALSE(capture->isRunning());
}

struct FailureCase {
    const char* name;
    const char* pcm;
    const char* uid;
};

class AlsaMicrophoneCaptureFailure : public AlsaMicrophoneCaptureLive,
                                     public ::testing::WithParamInterface<FailureCase> { };

// A PCM that does not exist, or a device without an identifier, is no input.
TEST_P(AlsaMicrophoneCaptureFailure, AnUnusableDeviceIsNoInput)
{
    auto capture
        = std::make_shared<AlsaMicrophoneCapture>(deliveries.consume(), deliveries.failed(), GetParam().pcm);
    try {
        runTask([&]() -> Async<void> { co_await capture->start(GetParam().uid); });
        FAIL() << "start() succeeded";
    } catch (const MicrophoneCaptureError& error) {
        EXPECT_EQ(error.kind(), MicrophoneCaptureError::Kind::noInputAvailable);
    }
    EXPECT_FALSE(capture->isRunning());
    capture->stop();
    EXPECT_EQ(deliveries.bufferCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, AlsaMicrophoneCaptureFailure,
    ::testing::Values(FailureCase { "unknownPcm", "no_such_pcm", "virtual_mic" },
        FailureCase { "noIdentifier", "default", "" }),
    [](const auto& info) { return info.param.name; });

TEST(AlsaMicrophoneCaptureDeadServer, ASoundServerThatIsGoneIsNoInput)
{
    tessary::testing::TemporaryFolder folder;
    tessary::testing::AlsaPulseRoute route(folder.path(), "unix:" + (folder.path() / "no-server").string());
    Deliveries deliveries;
    auto capture = std::make_shared<AlsaMicrophoneCapture>(deliveries.consume(), deliveries.failed());
    try {
        runTask([&]() -> Async<void> { co_await capture->start("virtual_mic"); });
        FAIL() << "start() succeeded";
    } catch (const MicrophoneCaptureError& error) {
        EXPECT_EQ(error.kind(), MicrophoneCaptureError::Kind::noInputAvailable);
    }
}

} // namespace
} // namespace tessary::platform
