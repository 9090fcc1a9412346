#pragma once

#include "Foundation/Async.h"
#include "Platform/Notifications/NotificationAuthorization.h"
#include "Platform/Notifications/NotificationContent.h"

#include <functional>
#include <string>

namespace tessary::platform {

// The desktop's notification service. Used from the main thread.
class NotificationCenter {
public:
    virtual ~NotificationCenter() = default;

    virtual Async<NotificationAuthorization> authorization() = 0;
    // Asks to show notifications; throws NotificationError when no server answers.
    virtual Async<bool> requestAuthorization() = 0;
    // Shows a notification (the content is read until the post completes); throws NotificationError when
    // the server is gone or refuses it.
    virtual Async<void> post(const NotificationContent& content) = 0;
    // Called on the main thread with the identifier and user info of a notification the user clicked.
    using ActivationHandler
        = std::function<void(const std::string& identifier, const NotificationContent::UserInfo& userInfo)>;
    virtual void setActivationHandler(ActivationHandler handler) = 0;
};

} // namespace tessary::platform
