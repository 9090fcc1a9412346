#pragma once

#include "Platform/Notifications/NotificationCenter.h"

#include <optional>
#include <vector>

namespace tessary::platform {

// Records posts and answers requests as a test sets; a set `requestFailure` is thrown by requests.
class FakeNotificationCenter final : public NotificationCenter {
public:
    Async<NotificationAuthorization> authorization() override;
    Async<bool> requestAuthorization() override;
    Async<void> post(const NotificationContent& content) override;
    void setActivationHandler(ActivationHandler handler) override;

    // Calls the activation handler as a click on the last post of `identifier` would; nothing when none.
    void activate(const std::string& identifier) const;

    NotificationAuthorization status = NotificationAuthorization::notDetermined;
    bool grant = true;
    std::optional<std::string> requestFailure;
    // Thrown by posts, which are then not recorded.
    std::optional<std::string> postFailure;
    int requests = 0;
    std::vector<NotificationContent> posted;

private:
    ActivationHandler handler_;
};

} // namespace tessary::platform
