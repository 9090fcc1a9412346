#include "App/OnboardingStatus.h"

#include <gtest/gtest.h>

namespace tessary {
namespace {

TEST(OnboardingStatus, SignalsEveryChangeAtOnceAndNothingElse)
{
    OnboardingStatus status;
    int changes = 0;
    bool blockedWhenSignalled = false;
    QObject::connect(&status, &OnboardingStatus::changed, [&] {
        ++changes;
        blockedWhenSignalled = status.dictationBlocked();
    });
    EXPECT_FALSE(status.isActive());
    EXPECT_FALSE(status.dictationBlocked());
    EXPECT_FALSE(status.setupIncomplete());

    status.setDictationBlocked(true);
    EXPECT_EQ(changes, 1) << "synchronously";
    EXPECT_TRUE(blockedWhenSignalled) << "after the value changed";
    status.setActive(true);
    status.setSetupIncomplete(true);
    EXPECT_EQ(changes, 3);
    status.setActive(true);
    status.setDictationBlocked(true);
    status.setSetupIncomplete(true);
    EXPECT_EQ(changes, 3) << "setting a value it already has changes nothing";
    status.setActive(false);
    EXPECT_EQ(changes, 4);
    EXPECT_TRUE(status.dictationBlocked());
    EXPECT_TRUE(status.setupIncomplete());
}

} // namespace
} // namespace tessary
