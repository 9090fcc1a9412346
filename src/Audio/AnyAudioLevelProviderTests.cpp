#include "Audio/AnyAudioLevelProvider.h"
#include "support/MainLoop.h"

#include <gtest/gtest.h>

#include <vector>

namespace tessary {
namespace {

// A source that publishes whatever the test tells it to, and counts start() and stop().
class HandLevelSource final : public AudioLevelProvider {
public:
    float level() const override { return level_; }
    void start() override { ++starts; }
    void stop() override { ++stops; }

    void publish(float level)
    {
        level_ = level;
        Q_EMIT levelChanged(level);
    }

    int starts = 0;
    int stops = 0;

private:
    float level_ = 0;
};

TEST(AnyAudioLevelProvider, StartsAtZeroWhateverTheSourceShows)
{
    HandLevelSource source;
    source.publish(0.8f);
    testing::drainMainLoop();
    AnyAudioLevelProvider wrapper(source);
    EXPECT_EQ(wrapper.level(), 0.0f);
    testing::drainMainLoop();
    EXPECT_EQ(wrapper.level(), 0.0f) << "only new levels are mirrored";
}

TEST(AnyAudioLevelProvider, FollowsTheSourceOneMainLoopPassLater)
{
    HandLevelSource source;
    AnyAudioLevelProvider wrapper(source);
    std::vector<float> mirrored;
    QObject::connect(
        &wrapper, &AudioLevelProvider::levelChanged, [&](float level) { mirrored.push_back(level); });
    source.publish(0.7f);
    source.publish(0.4f);
    EXPECT_EQ(wrapper.level(), 0.0f);
    EXPECT_TRUE(mirrored.empty());
    testing::drainMainLoop();
    EXPECT_EQ(wrapper.level(), 0.4f);
    EXPECT_EQ(mirrored, (std::vector<float> { 0.7f, 0.4f })) << "every level, in order";
    source.publish(0);
    EXPECT_EQ(wrapper.level(), 0.4f);
    testing::drainMainLoop();
    EXPECT_EQ(wrapper.level(), 0.0f);
}

TEST(AnyAudioLevelProvider, PassesStartAndStopOn)
{
    HandLevelSource source;
    AnyAudioLevelProvider wrapper(source);
    wrapper.start();
    wrapper.stop();
    wrapper.stop();
    EXPECT_EQ(source.starts, 1);
    EXPECT_EQ(source.stops, 2);
    EXPECT_EQ(&wrapper.base(), &source);
}

} // namespace
} // namespace tessary
