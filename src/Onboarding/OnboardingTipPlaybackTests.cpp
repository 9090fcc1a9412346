#include "Onboarding/OnboardingTipPlayback.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

namespace tessary {
namespace {

using namespace std::chrono_literals;

const Clock::TimePoint start = Clock::TimePoint() + 1000s;

// The clock as the page sets it when it comes on screen.
OnboardingTipPlayback shownAt(Clock::TimePoint at)
{
    OnboardingTipPlayback playback;
    playback.visible = true;
    playback.previousTick = at;
    return playback;
}

TEST(OnboardingTipTest, RawValuesAndOrder)
{
    struct Case {
        int raw;
        std::optional<OnboardingTip> tip;
    };
    const Case cases[] = {
        { 0, OnboardingTip::polish },
        { 1, OnboardingTip::transcribe },
        { 2, OnboardingTip::handsFree },
        { 3, OnboardingTip::history },
        { 4, std::nullopt },
        { -1, std::nullopt },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OnboardingTips::fromRawValue(c.raw), c.tip) << c.raw;
        if (c.tip) {
            EXPECT_EQ(OnboardingTips::rawValue(*c.tip), c.raw);
        }
    }
    EXPECT_EQ(OnboardingTips::allCases,
        (std::array { OnboardingTip::transcribe, OnboardingTip::handsFree, OnboardingTip::polish,
            OnboardingTip::history }));
}

TEST(OnboardingTipPlaybackTest, TicksAThirtiethApartMoveOnWhenEightSecondsArePlayed)
{
    OnboardingTipPlayback playback = shownAt(start);
    const auto frame = std::chrono::duration_cast<Clock::Duration>(std::chrono::duration<double>(1.0 / 30));
    Clock::TimePoint at = start;
    double before = 0;
    int ticks = 0;
    while (playback.tip == OnboardingTip::transcribe && ticks < 1000) {
        before = playback.elapsed;
        at += frame;
        playback.tick(at, true);
        ++ticks;
    }
    ASSERT_EQ(playback.tip, OnboardingTip::handsFree);
    // The tick that switched is the first whose sum reached 8: the one before it was still short of 8 by
    // less than a frame.
    EXPECT_LT(before, OnboardingTipPlayback::tipSeconds);
    EXPECT_GE(before + 1.0 / 30 + 1e-9, OnboardingTipPlayback::tipSeconds);
    EXPECT_EQ(playback.elapsed, 0);
    EXPECT_EQ(playback.previousTick, at);
}

TEST(OnboardingTipPlaybackTest, OneTickCounts)
{
    struct Case {
        const char* name;
        Clock::Duration sincePrevious;
        double added;
    };
    const Case cases[] = {
        { "a 5 s gap counts as the largest step", 5s, 0.1 },
        { "a short step counts in full", 40ms, 0.04 },
        { "no time adds nothing", 0s, 0 },
        { "a tick earlier than the last adds nothing", -2s, 0 },
    };
    for (const Case& c : cases) {
        OnboardingTipPlayback playback = shownAt(start);
        playback.elapsed = 3;
        playback.tick(start + c.sincePrevious, true);
        EXPECT_NEAR(playback.elapsed, 3 + c.added, 1e-9) << c.name;
        EXPECT_EQ(playback.previousTick, start + c.sincePrevious) << c.name;
        EXPECT_EQ(playback.tip, OnboardingTip::transcribe) << c.name;
    }
}

TEST(OnboardingTipPlaybackTest, PausedWhileInactiveOrHiddenAndResumesWithoutAJump)
{
    for (bool hidden : { false, true }) {
        OnboardingTipPlayback playback = shownAt(start);
        playback.elapsed = 2;
        playback.visible = !hidden;
        for (int i = 1; i <= 5; ++i) {
            playback.tick(start + i * 50ms, hidden);
            EXPECT_EQ(playback.elapsed, 2);
            EXPECT_FALSE(playback.previousTick.has_value());
        }
        playback.visible = true;
        playback.tick(start + 10s, true);
        EXPECT_EQ(playback.elapsed, 2) << "the first active tick only sets the last tick";
        EXPECT_EQ(playback.previousTick, start + 10s);
        playback.tick(start + 10s + 50ms, true);
        EXPECT_NEAR(playback.elapsed, 2.05, 1e-9);
    }
}

TEST(OnboardingTipPlaybackTest, NextFollowsThePlayOrder)
{
    struct Case {
        OnboardingTip from;
        OnboardingTip to;
    };
    const Case cases[] = {
        { OnboardingTip::transcribe, OnboardingTip::handsFree },
        { OnboardingTip::handsFree, OnboardingTip::polish },
        { OnboardingTip::polish, OnboardingTip::history },
        { OnboardingTip::history, OnboardingTip::transcribe },
    };
    for (const Case& c : cases) {
        for (bool visible : { true, false }) {
            OnboardingTipPlayback playback;
            playback.tip = c.from;
            playback.elapsed = 5.5;
            playback.visible = visible;
            playback.previousTick = start;
            playback.next(start + 3s);
            EXPECT_EQ(playback.tip, c.to);
            EXPECT_EQ(playback.elapsed, 0);
            EXPECT_EQ(playback.previousTick, visible ? std::optional(start + 3s) : std::nullopt);
        }
    }
}

TEST(OnboardingTipPlaybackTest, TheStepBeyondEightSecondsIsDropped)
{
    OnboardingTipPlayback playback = shownAt(start);
    playback.elapsed = 7.95;
    playback.tick(start + 100ms, true);
    EXPECT_EQ(playback.tip, OnboardingTip::handsFree);
    EXPECT_EQ(playback.elapsed, 0);
}

} // namespace
} // namespace tessary
