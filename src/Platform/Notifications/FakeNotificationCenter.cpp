#include "Platform/Notifications/FakeNotificationCenter.h"

#include "Platform/Notifications/NotificationError.h"

namespace tessary::platform {

Async<NotificationAuthorization> FakeNotificationCenter::authorization()
{
    co_return status;
}

Async<bool> FakeNotificationCenter::requestAuthorization()
{
    ++requests;
    if (requestFailure) {
        throw NotificationError(*requestFailure);
    }
    co_return grant;
}

Async<void> FakeNotificationCenter::post(const NotificationContent& content)
{
    posted.push_back(content);
    co_return;
}

void FakeNotificationCenter::setActivationHandler(std::function<void(const std::string& identifier)> handler)
{
    handler_ = std::move(handler);
}

void FakeNotificationCenter::activate(const std::string& identifier) const
{
    if (handler_) {
        handler_(identifier);
    }
}

} // namespace tessary::platform
