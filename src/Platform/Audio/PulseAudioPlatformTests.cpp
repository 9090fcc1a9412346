#include "Platform/Audio/AudioPlatformError.h"
#include "Platform/Audio/PulseAudioPlatform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace tessary::platform {
namespace {

// No server listens at PULSE_SERVER: every answer is empty and nothing throws but a graph's preparation.
class PulseAudioWithoutServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto socket
            = std::filesystem::temp_directory_path() / ("tessary-no-pulse-" + std::to_string(getpid()));
        setenv("PULSE_SERVER", ("unix:" + socket.string()).c_str(), 1);
    }
    void TearDown() override { unsetenv("PULSE_SERVER"); }
};

TEST_F(PulseAudioWithoutServer, ReportsNoInputAndNoDevices)
{
    PulseAudioPlatform platform;
    EXPECT_EQ(platform.authorization(), MicrophoneAuthorization::noInput);
    EXPECT_TRUE(platform.devices().empty());
    EXPECT_EQ(platform.defaultInputDevice(), std::nullopt);
    EXPECT_EQ(platform.device(1), std::nullopt);
    auto observation = platform.observeRoute([](AudioRouteChange) {});
    EXPECT_TRUE(observation.isActive());
}

TEST_F(PulseAudioWithoutServer, GraphHasNoDeviceAndCannotStart)
{
    PulseAudioPlatform platform;
    auto graph = platform.makeInputGraph();
    EXPECT_EQ(graph->currentDevice(), std::nullopt);
    EXPECT_EQ(graph->inputFormat().channelCount, 0u);
    EXPECT_THROW(graph->prepare(), AudioPlatformError);
    EXPECT_THROW(graph->start(), AudioPlatformError);
    EXPECT_FALSE(graph->isRunning());
}

} // namespace
} // namespace tessary::platform
