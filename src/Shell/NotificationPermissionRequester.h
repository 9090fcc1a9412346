#pragma once

#include "Foundation/Async.h"
#include "Foundation/SettingsStore.h"
#include "Platform/Notifications/NotificationAuthorization.h"
#include "Platform/Notifications/NotificationCenter.h"

#include <functional>

namespace tessary {

// Asks once per user, after the first-run setup, whether the maker's notices may show as desktop
// notifications, and stores the answer where the notice code and the settings read it. Main thread only.
class NotificationPermissionRequester {
public:
    using AuthorizationAction = std::function<Async<platform::NotificationAuthorization>()>;
    using RequestAction = std::function<Async<bool>()>;

    static constexpr const char* promptHandledKey = "wm.notificationPermissionPromptHandled";
    static constexpr const char* noticesEnabledKey = platform::noticeNotificationsEnabledKey;

    NotificationPermissionRequester(
        SettingsStore& defaults, AuthorizationAction authorization, RequestAction request);
    // The actions of a notification centre, which must outlive the requester.
    NotificationPermissionRequester(SettingsStore& defaults, platform::NotificationCenter& center);

    // Called when the first-run setup finishes.
    Async<void> onboardingCompleted();

private:
    SettingsStore& defaults_;
    AuthorizationAction authorization_;
    RequestAction request_;
    bool inFlight_ = false;
};

} // namespace tessary
