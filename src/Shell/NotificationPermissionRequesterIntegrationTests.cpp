#include "Foundation/MemorySettingsStore.h"
#include "Platform/Notifications/DBusNotificationCenter.h"
#include "Shell/NotificationPermissionRequester.h"
#include "support/MainLoop.h"
#include "support/NotificationServer.h"
#include "support/TestDesktop.h"

#include <gtest/gtest.h>

namespace tessary {
namespace {

TEST(NotificationPermissionRequesterDesktopTest, ARunningServerGrantsAndTheAnswerIsStored)
{
    testing::TestDesktop desktop(testing::TestDesktop::Services::accessibility);
    testing::NotificationServer server(desktop.folder());
    platform::DBusNotificationCenter center;
    MemorySettingsStore defaults;
    NotificationPermissionRequester requester(defaults, center);

    testing::runOnMain([&]() -> Async<void> { co_await requester.onboardingCompleted(); });
    EXPECT_EQ(defaults.boolean(NotificationPermissionRequester::promptHandledKey), true);
    EXPECT_EQ(defaults.boolean(NotificationPermissionRequester::noticesEnabledKey), true);
}

} // namespace
} // namespace tessary
