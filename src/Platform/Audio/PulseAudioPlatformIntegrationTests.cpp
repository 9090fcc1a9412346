#include "Platform/Audio/AudioPlatformError.h"
#include "Platform/Audio/PulseAudioPlatform.h"
#include "support/PulseAudioServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <pulse/error.h>
#include <vector>

namespace tessary::platform {
namespace {

using namespace std::chrono_literals;

// Collects what arrives on the backend's thread and lets the test wait for it. The wait's limit only
// keeps a broken test from hanging.
class Arrivals {
public:
    void add(std::function<void()> record)
    {
        std::lock_guard lock(mutex_);
        record();
        ++count_;
        arrived_.notify_all();
    }

    bool waitFor(std::size_t count)
    {
        std::unique_lock lock(mutex_);
        return arrived_.wait_for(lock, 20s, [&] { return count_ >= count; });
    }

    template <typename F> auto read(F f)
    {
        std::lock_guard lock(mutex_);
        return f();
    }

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::size_t count_ = 0;
};

class PulseAudioPlatformTest : public ::testing::Test {
protected:
    std::optional<AudioDeviceInfo> microphone()
    {
        auto devices = platform.devices();
        auto found = std::find_if(devices.begin(), devices.end(),
            [&](const auto& device) { return device.uid == server.microphoneSource(); });
        if (found == devices.end()) {
            return std::nullopt;
        }
        return *found;
    }

    testing::PulseAudioServer server;
    PulseAudioPlatform platform;
};

TEST_F(PulseAudioPlatformTest, ListsTheVirtualMicrophoneAsTheDefaultInputAndSkipsMonitors)
{
    auto devices = platform.devices();
    ASSERT_EQ(devices.size(), 1u) << "the null sink's monitor is not a capture device";
    auto mic = microphone();
    ASSERT_TRUE(mic);
    EXPECT_FALSE(mic->name.empty());
    EXPECT_EQ(mic->inputChannels, 1u);
    EXPECT_TRUE(mic->members.empty());
    EXPECT_NE(mic->id, 0u);
    EXPECT_EQ(platform.defaultInputDevice(), mic->id);
    EXPECT_EQ(platform.device(mic->id), mic);
    EXPECT_EQ(platform.authorization(), MicrophoneAuthorization::authorized);
}

TEST_F(PulseAudioPlatformTest, UnpluggingTheMicrophoneNotifiesTheDeviceList)
{
    auto mic = microphone();
    ASSERT_TRUE(mic);
    Arrivals arrivals;
    std::vector<AudioRouteChange> changes;
    auto observation = platform.observeRoute(
        [&](AudioRouteChange change) { arrivals.add([&] { changes.push_back(change); }); });

    server.unplugMicrophone();

    ASSERT_TRUE(arrivals.waitFor(1));
    EXPECT_EQ(arrivals.read([&] { return changes.front(); }), AudioRouteChange::deviceList);
    EXPECT_FALSE(microphone());
    EXPECT_FALSE(platform.device(mic->id));
    EXPECT_EQ(platform.defaultInputDevice(), std::nullopt) << "the monitor left as default is no input";
    EXPECT_EQ(platform.authorization(), MicrophoneAuthorization::noInput);
}

TEST_F(PulseAudioPlatformTest, CancelledRouteObservationIsNotCalled)
{
    Arrivals arrivals;
    int calls = 0;
    auto observation = platform.observeRoute([&](AudioRouteChange) { arrivals.add([&] { ++calls; }); });
    observation.cancel();
    Arrivals witness;
    auto other = platform.observeRoute([&](AudioRouteChange) { witness.add([] {}); });

    server.unplugMicrophone();

    ASSERT_TRUE(witness.waitFor(1));
    EXPECT_EQ(arrivals.read([&] { return calls; }), 0);
}

TEST_F(PulseAudioPlatformTest, CorkedGraphStartsCapturingTheToneInBuffersOfTheTapSize)
{
    auto mic = microphone();
    ASSERT_TRUE(mic);
    auto graph = platform.makeInputGraph();
    EXPECT_EQ(graph->currentDevice(), mic->id);
    auto format = graph->inputFormat();
    EXPECT_EQ(format, (AudioFormat { double(server.microphoneRate()), 1, SampleType::float32, true }));

    Arrivals arrivals;
    std::vector<float> samples;
    std::vector<std::uint32_t> lengths;
    graph->installTap(1024, [&](const PcmBuffer& buffer) {
        arrivals.add([&] {
            lengths.push_back(buffer.frameLength());
            auto chunk = buffer.samples<float>(0);
            samples.insert(samples.end(), chunk.begin(), chunk.end());
        });
    });
    graph->prepare();
    EXPECT_FALSE(graph->isRunning());
    EXPECT_EQ(graph->currentDevice(), mic->id);

    server.playTone(440, 0.5);
    graph->start();
    EXPECT_TRUE(graph->isRunning());
    ASSERT_TRUE(arrivals.waitFor(20));
    graph->stop();
    EXPECT_FALSE(graph->isRunning());

    arrivals.read([&] {
        EXPECT_TRUE(std::all_of(lengths.begin(), lengths.end(), [](auto n) { return n == 1024; }));
        double sum = 0;
        for (float sample : samples) {
            sum += double(sample) * sample;
        }
        // A sine of amplitude 0.5 has an RMS of 0.354; the first buffers may still hold silence.
        EXPECT_GT(std::sqrt(sum / double(samples.size())), 0.2);
        return 0;
    });
}

TEST_F(PulseAudioPlatformTest, GraphCanRestartAfterStop)
{
    auto graph = platform.makeInputGraph();
    Arrivals arrivals;
    graph->installTap(512, [&](const PcmBuffer&) { arrivals.add([] {}); });
    server.playTone(300, 0.3);
    graph->start();
    ASSERT_TRUE(arrivals.waitFor(2));
    graph->stop();
    graph->start();
    ASSERT_TRUE(arrivals.waitFor(arrivals.read([] { return 0; }) + 10));
    EXPECT_TRUE(graph->isRunning());
}

TEST_F(PulseAudioPlatformTest, BindingAnUnknownDeviceFailsWithTheServerStatus)
{
    auto graph = platform.makeInputGraph();
    try {
        graph->setDevice(4242);
        FAIL() << "bound to a device that does not exist";
    } catch (const AudioPlatformError& error) {
        EXPECT_EQ(error.code(), PA_ERR_NOENTITY);
    }
}

TEST_F(PulseAudioPlatformTest, LosingTheBoundDeviceIsAConfigurationChange)
{
    auto mic = microphone();
    ASSERT_TRUE(mic);
    auto graph = platform.makeInputGraph();
    graph->setDevice(mic->id);
    graph->installTap(1024, [](const PcmBuffer&) {});
    Arrivals arrivals;
    auto observation = graph->observeConfigurationChanges([&] { arrivals.add([] {}); });
    graph->start();

    server.unplugMicrophone();

    ASSERT_TRUE(arrivals.waitFor(1));
    EXPECT_NE(graph->currentDevice(), mic->id);
}

} // namespace
} // namespace tessary::platform
