#include "Dictation/KeyCaptureGate.h"
#include "Foundation/ManualClock.h"

#include <gtest/gtest.h>

#include <chrono>

namespace tessary {
namespace {

using namespace std::chrono_literals;

class KeyCaptureGateTest : public ::testing::Test {
protected:
    ManualClock clock;
    KeyCaptureGate gate { clock };
    ScopedLogCapture logs;
};

TEST_F(KeyCaptureGateTest, SilencesHotkeysWhileACaptureIsOpenAndLogsThatOncePerSession)
{
    EXPECT_FALSE(gate.suppressesLiveHotkeys());
    int cancelled = 0;
    const auto token = gate.begin([&] { ++cancelled; });
    EXPECT_TRUE(gate.suppressesLiveHotkeys());
    EXPECT_TRUE(gate.suppressesLiveHotkeys());
    EXPECT_EQ(
        logs->count("hotkey events suppressed: a settings key capture is listening", LogLevel::info), 1u);
    gate.end(token);
    EXPECT_FALSE(gate.suppressesLiveHotkeys());
    EXPECT_EQ(cancelled, 0);

    gate.begin(nullptr);
    EXPECT_TRUE(gate.suppressesLiveHotkeys());
    EXPECT_EQ(logs->count("hotkey events suppressed"), 2u);
}

TEST_F(KeyCaptureGateTest, ExpiresAStrandedCaptureAtTheFirstEventThirtySecondsOn)
{
    int cancelled = 0;
    const auto token = gate.begin([&] { ++cancelled; });
    clock.advance(29s);
    EXPECT_TRUE(gate.suppressesLiveHotkeys());
    clock.advance(5s);
    EXPECT_EQ(cancelled, 0);
    EXPECT_FALSE(gate.suppressesLiveHotkeys());
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(logs->count(
                  "hotkey capture session expired (stranded grab) — live hotkeys restored", LogLevel::error),
        1u);
    gate.end(token);
    EXPECT_FALSE(gate.suppressesLiveHotkeys());
    EXPECT_EQ(cancelled, 1);
}

TEST_F(KeyCaptureGateTest, ANewCaptureEvictsTheOlderOneAndCancelsIt)
{
    int firstCancelled = 0;
    int secondCancelled = 0;
    const auto first = gate.begin([&] { ++firstCancelled; });
    clock.advance(20s);
    const auto second = gate.begin([&] { ++secondCancelled; });
    EXPECT_EQ(firstCancelled, 1);
    EXPECT_EQ(logs->count("hotkey capture session evicted by a new recorder", LogLevel::info), 1u);
    ASSERT_EQ(gate.latch().sessions.size(), 1u);
    EXPECT_EQ(gate.latch().sessions.front().token, second);

    // The newer session's 30 seconds count from its own start.
    clock.advance(20s);
    EXPECT_TRUE(gate.suppressesLiveHotkeys());
    gate.end(first);
    EXPECT_TRUE(gate.suppressesLiveHotkeys());
    gate.end(second);
    EXPECT_FALSE(gate.suppressesLiveHotkeys());
    EXPECT_EQ(firstCancelled, 1);
    EXPECT_EQ(secondCancelled, 0);
}

TEST_F(KeyCaptureGateTest, ACancelClosureMayOpenTheNextCapture)
{
    QUuid reopened;
    gate.begin([&] { reopened = gate.begin(nullptr); });
    clock.advance(30s);
    EXPECT_TRUE(gate.suppressesLiveHotkeys());
    ASSERT_EQ(gate.latch().sessions.size(), 1u);
    EXPECT_EQ(gate.latch().sessions.front().token, reopened);
}

TEST(CaptureLatchTest, BeginsEndsAndExpiresSessions)
{
    CaptureLatch latch;
    const auto start = Clock::TimePoint(10s);
    const auto a = QUuid::createUuid();
    const auto b = QUuid::createUuid();
    EXPECT_TRUE(latch.begin(a, start).empty());
    EXPECT_EQ(latch.begin(b, start + 1s), std::vector<QUuid> { a });
    EXPECT_FALSE(latch.end(a));
    EXPECT_TRUE(latch.expire(start + 30s, 30s).empty());
    EXPECT_EQ(latch.expire(start + 31s, 30s), std::vector<QUuid> { b });
    EXPECT_TRUE(latch.sessions.empty());
    latch.begin(a, start);
    EXPECT_TRUE(latch.end(a));
    EXPECT_EQ(latch, CaptureLatch {});
}

} // namespace
} // namespace tessary
