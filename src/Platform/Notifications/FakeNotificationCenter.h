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
    void setActivationHandler(std::function<void(const std::string& identifier)> handler) override;

    // Calls the activation handler as a click would.
    void activate(const std::string& identifier) const;

    NotificationAuthorization status = NotificationAuthorization::notDetermined;
    bool grant = true;
    std::optional<std::string> requestFailure;
    int requests = 0;
    std::vector<NotificationContent> posted;

private:
    std::function<void(const std::string&)> handler_;
};

} // namespace tessary::platform
