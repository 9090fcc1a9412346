#include "Audio/AudioFormatConverter.h"
#include "Audio/AudioInputDevices.h"
#include "Audio/AudioLevelMeter.h"
#include "Platform/Audio/PulseAudioPlatform.h"
#include "support/PulseAudioServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace tessary {
namespace {

using namespace std::chrono_literals;

class AudioInputDevicesLive : public ::testing::Test {
protected:
    testing::PulseAudioServer server;
    platform::PulseAudioPlatform platform;
    AudioInputDevices devices { platform };
};

TEST_F(AudioInputDevicesLive, TheVirtualMicrophoneIsListedResolvableByNameAndTheDefault)
{
    auto listed = devices.list();
    ASSERT_EQ(listed.size(), 1u);
    const auto& mic = listed.front();
    EXPECT_EQ(devices.currentID(mic.name), mic.id);
    EXPECT_EQ(devices.defaultInputID(), mic.id);
    EXPECT_EQ(devices.deviceUID(mic.id), server.microphoneSource());
    EXPECT_TRUE(devices.routeContainsInput(platform.makeInputGraph()->currentDevice(), mic.id));
    EXPECT_EQ(AudioInputDevices::pickerNames({ mic.name }).size(), 2u);

    server.unplugMicrophone();
    EXPECT_TRUE(devices.list().empty());
    EXPECT_EQ(devices.currentID(mic.name), std::nullopt);
    EXPECT_EQ(devices.defaultInputID(), std::nullopt);
}

// The live path: the virtual microphone, captured corked then started, converted chunk by chunk under
// the live owner, measured as the level meter measures it.
TEST_F(AudioInputDevicesLive, CapturedToneConvertsToAudibleSixteenKilohertzChunks)
{
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<float> levels;
    std::size_t samples = 0;
    auto graph = platform.makeInputGraph();
    graph->setDevice(*devices.currentID(devices.list().front().name));
    graph->installTap(1024, [&](const platform::PcmBuffer& buffer) {
        auto chunk = AudioFormatConverter::convertTo16kMono(buffer, AudioFormatConverter::liveInput);
        if (!chunk) {
            return;
        }
        std::lock_guard lock(mutex);
        samples += chunk->size();
        levels.push_back(AudioLevelMeter::normalizedLevel(
            *chunk, AudioLevelMeter::defaultFloorDB, AudioLevelMeter::defaultCeilDB));
        arrived.notify_all();
    });
    graph->prepare();
    ASSERT_FALSE(graph->isRunning());

    server.playTone(440, 0.25);
    AudioFormatConverter::reset(AudioFormatConverter::liveInput);
    graph->start();
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(arrived.wait_for(lock, 20s, [&] { return levels.size() >= 30; }));
    }
    graph->stop();
    std::lock_guard lock(mutex);
    // The last chunks carry the tone whatever silence the first ones held; -15 dBFS is far above the floor.
    EXPECT_EQ(levels.back(), 1.0f);
    EXPECT_GT(samples, 30u * 300);
    AudioFormatConverter::discard(AudioFormatConverter::liveInput);
}

} // namespace
} // namespace tessary
