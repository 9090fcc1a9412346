#include "Delivery/SpeechModelStatus.h"
#include "support/MainLoop.h"

#include <gtest/gtest.h>

#include <thread>

namespace tessary {
namespace {

// Counts the emissions of one signal.
struct SignalCounter {
    template <typename Signal> SignalCounter(SpeechModelStatus& status, Signal signal)
    {
        QObject::connect(&status, signal, [this] { ++count; });
    }
    int count = 0;
};

using Phase = SpeechModelStatus::Phase;

TEST(SpeechModelStatus, ProgressNeverHidesAReadyModel)
{
    SpeechModelStatus status;
    status.setPhase(Phase::ready());
    status.apply(Phase::working(0.5, "Compiling\u2026"));
    EXPECT_EQ(status.phase(), Phase::ready());
    status.apply(Phase::failed("Couldn't prepare the speech model"));
    EXPECT_EQ(status.phase(), Phase::failed("Couldn't prepare the speech model"));
}

TEST(SpeechModelStatus, AnEqualPhaseDoesNotNotify)
{
    SpeechModelStatus status;
    SignalCounter changes(status, &SpeechModelStatus::phaseChanged);
    status.apply(Phase::working(0.25, "12.0 MB of 483.3 MB"));
    status.apply(Phase::working(0.25, "12.0 MB of 483.3 MB"));
    EXPECT_EQ(changes.count, 1);
    status.apply(Phase::working(0.25, "13.0 MB of 483.3 MB"));
    status.apply(Phase::working(0.26, "13.0 MB of 483.3 MB"));
    EXPECT_EQ(changes.count, 3);
}

TEST(SpeechModelStatus, RefreshSettlesEverythingButWork)
{
    struct Case {
        Phase before;
        bool installed;
        Phase after;
    };
    const Case cases[] = {
        { Phase::working(0.3, "Preparing\u2026"), true, Phase::working(0.3, "Preparing\u2026") },
        { Phase::working(0.3, "Preparing\u2026"), false, Phase::working(0.3, "Preparing\u2026") },
        { Phase::failed("Couldn't download the speech model \u2014 press Retry"), true, Phase::ready() },
        { Phase::ready(), false, Phase::absent() },
        { Phase::absent(), true, Phase::ready() },
    };
    for (const auto& c : cases) {
        SpeechModelStatus status;
        status.setPhase(c.before);
        status.refresh(c.installed);
        EXPECT_EQ(status.phase(), c.after);
    }
}

TEST(SpeechModelStatus, PublishAndRegisterReachTheMainThread)
{
    SpeechModelStatus status;
    bool called = false;
    std::thread([&] {
        status.publish(Phase::working(0.1, "Preparing\u2026"));
        status.registerFallback([&] { called = true; });
    }).join();
    testing::pumpUntil([&] { return status.fallbackDownload != nullptr; });
    EXPECT_EQ(status.phase(), Phase::working(0.1, "Preparing\u2026"));
    status.fallbackDownload();
    EXPECT_TRUE(called);
}

TEST(SpeechModelStatus, PauseFlagNotifiesOnChange)
{
    SpeechModelStatus status;
    SignalCounter changes(status, &SpeechModelStatus::isPausedChanged);
    status.setPaused(true);
    status.setPaused(true);
    status.setPaused(false);
    EXPECT_EQ(changes.count, 2);
}

} // namespace
} // namespace tessary
