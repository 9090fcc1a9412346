#include "Platform/Sound/QtCuePlayer.h"
#include "support/MainLoop.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace tessary::platform {
namespace {

TEST(QtCuePlayer, AMissingFileLoadsNothing)
{
    QtCuePlayer player;
    EXPECT_EQ(player.load("/nonexistent/record-start.wav"), nullptr);
    EXPECT_EQ(player.load(":/sounds/none-such.wav"), nullptr);
}

TEST(QtCuePlayer, AFileThatDoesNotDecodeReportsNotLoaded)
{
    testing::TemporaryFolder folder("tessary-cues");
    auto path = folder.path() / "broken.wav";
    std::ofstream(path) << "this is not a wave file";
    QtCuePlayer player;
    auto sound = player.load(path.string());
    ASSERT_NE(sound, nullptr) << "the file exists; decoding tells later";
    EXPECT_TRUE(testing::pumpUntil([&] { return !sound->isLoaded(); }, std::chrono::seconds(10)));
    sound->play();
    EXPECT_FALSE(sound->isPlaying());
}

} // namespace
} // namespace tessary::platform
