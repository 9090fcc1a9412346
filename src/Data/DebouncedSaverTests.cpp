#include "Data/DebouncedSaver.h"
#include "Foundation/ManualClock.h"
#include "support/MainLoop.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace tessary {
namespace {

using namespace std::chrono_literals;

class DebouncedSaverTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        saver.reset();
        testing::drainMainLoop();
    }

    void advance(Clock::Duration duration)
    {
        clock.advance(duration);
        testing::drainMainLoop();
    }

    // Schedules a write of `value`.
    void change(int value)
    {
        saver->schedule([this, value] { written.push_back(value); });
    }

    ManualClock clock;
    std::unique_ptr<DebouncedSaver> saver
        = std::make_unique<DebouncedSaver>(clock, DebouncedSaver::storeDelay);
    std::vector<int> written;
};

TEST_F(DebouncedSaverTest, ThreeChangesATenthApartWriteOnceAfterTheLast)
{
    change(1);
    advance(100ms);
    change(2);
    advance(100ms);
    change(3);
    advance(399ms);
    EXPECT_TRUE(written.empty());
    EXPECT_TRUE(saver->isPending());
    advance(1ms);
    EXPECT_THAT(written, ::testing::ElementsAre(3));
    EXPECT_FALSE(saver->isPending());
    advance(5s);
    EXPECT_THAT(written, ::testing::ElementsAre(3));
}

TEST_F(DebouncedSaverTest, FlushWritesAtOnceAndTheArmedTimerWritesNothingMore)
{
    change(1);
    saver->flush();
    EXPECT_THAT(written, ::testing::ElementsAre(1));
    advance(1s);
    EXPECT_THAT(written, ::testing::ElementsAre(1));
}

TEST_F(DebouncedSaverTest, FlushWithNothingPendingWritesNothing)
{
    saver->flush();
    change(1);
    advance(400ms);
    saver->flush();
    EXPECT_THAT(written, ::testing::ElementsAre(1));
}

TEST_F(DebouncedSaverTest, CancelDropsThePendingWork)
{
    change(1);
    saver->cancel();
    saver->flush();
    advance(1s);
    EXPECT_TRUE(written.empty());
}

TEST_F(DebouncedSaverTest, ATimerAlreadyDueWhenAFlushCameDoesNotRunStaleWork)
{
    change(1);
    // The timer wakes, but its task has not run yet when the flush and a new change come.
    clock.advance(400ms);
    saver->flush();
    change(2);
    testing::drainMainLoop();
    EXPECT_THAT(written, ::testing::ElementsAre(1));
    advance(400ms);
    EXPECT_THAT(written, ::testing::ElementsAre(1, 2));
}

TEST_F(DebouncedSaverTest, ASaverGoneBeforeItsTimerWritesNothing)
{
    change(1);
    saver.reset();
    advance(1s);
    EXPECT_TRUE(written.empty());
}

} // namespace
} // namespace tessary
