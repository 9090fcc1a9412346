#include "Dictation/PlatformMicrophoneAccess.h"
#include "Platform/Audio/FakeAudioPlatform.h"
#include "support/MainLoop.h"

#include <gtest/gtest.h>

namespace tessary {
namespace {

using platform::MicrophoneAuthorization;

class PlatformMicrophoneAccessTest : public ::testing::Test {
protected:
    MicrophoneAuthorization refreshed()
    {
        testing::runOnMain([this]() -> Async<void> { co_await access.refresh(); });
        return access.status();
    }

    platform::FakeAudioPlatform platform;
    PlatformMicrophoneAccess access { platform };
};

TEST_F(PlatformMicrophoneAccessTest, TheStatusIsTheLastReadingUntilAFreshOneIsTaken)
{
    EXPECT_EQ(refreshed(), MicrophoneAuthorization::authorized);

    for (auto reading : { MicrophoneAuthorization::noInput, MicrophoneAuthorization::denied,
             MicrophoneAuthorization::restricted, MicrophoneAuthorization::authorized }) {
        platform.setAuthorization(reading);
        EXPECT_NE(access.status(), reading) << "status() reads no platform";
        EXPECT_EQ(refreshed(), reading);
    }
}

TEST_F(PlatformMicrophoneAccessTest, ARequestAnswersThePlatformAndTakesTheReadingAfterIt)
{
    platform.setAuthorization(MicrophoneAuthorization::notDetermined);
    EXPECT_EQ(refreshed(), MicrophoneAuthorization::notDetermined);

    platform.setRequestAnswer(false);
    EXPECT_FALSE(testing::runOnMain([this]() -> Async<bool> { co_return co_await access.requestAccess(); }));
    EXPECT_EQ(platform.requestCount(), 1);

    platform.setRequestAnswer(true);
    EXPECT_TRUE(testing::runOnMain([this]() -> Async<bool> { co_return co_await access.requestAccess(); }));
    EXPECT_EQ(access.status(), MicrophoneAuthorization::authorized);
}

} // namespace
} // namespace tessary
