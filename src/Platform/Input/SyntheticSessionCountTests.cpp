#include "Foundation/ManualClock.h"
#include "Platform/Input/CountedKeySession.h"
#include "Platform/Input/FakeSyntheticKeyboard.h"
#include "Platform/Input/SyntheticSessionCount.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace tessary::platform {
namespace {

using namespace std::chrono_literals;

class SyntheticSessionCountTest : public ::testing::Test {
protected:
    ManualClock clock;
    std::shared_ptr<SyntheticSessionCount> count = std::make_shared<SyntheticSessionCount>(clock);
    FakeSyntheticKeyboard keyboard;
};

TEST_F(SyntheticSessionCountTest, IsRecentWhileASessionIsOpenAndForTheGraceAfterTheLastCloses)
{
    EXPECT_FALSE(count->isRecent(200ms));

    auto first = std::make_unique<CountedKeySession>(count, keyboard.openSession());
    auto second = std::make_unique<CountedKeySession>(count, keyboard.openSession());
    clock.advance(5s);
    EXPECT_TRUE(count->isRecent(200ms));

    first.reset();
    clock.advance(5s);
    EXPECT_TRUE(count->isRecent(200ms)) << "one session is still open";

    second.reset();
    clock.advance(199ms);
    EXPECT_TRUE(count->isRecent(200ms));
    clock.advance(1ms);
    EXPECT_FALSE(count->isRecent(200ms));
}

TEST_F(SyntheticSessionCountTest, ACountedSessionPassesItsKeysOnAndEndsTheWrappedSessionBeforeItCloses)
{
    auto session = std::make_unique<CountedKeySession>(count, keyboard.openSession());
    session->typeText("hi");
    EXPECT_EQ(keyboard.typedTexts(), std::vector<std::string> { "hi" });
    EXPECT_EQ(keyboard.sessionsOpen(), 1);

    session.reset();
    EXPECT_EQ(keyboard.sessionsOpen(), 0);
    EXPECT_TRUE(count->isRecent(1ms));
    clock.advance(1ms);
    EXPECT_FALSE(count->isRecent(1ms));
}

} // namespace
} // namespace tessary::platform
