#include "Platform/Notifications/FakeNotificationCenter.h"

#include "Platform/Notifications/NotificationError.h"

#include <algorithm>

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
    if (postFailure) {
        throw NotificationError(*postFailure);
    }
    posted.push_back(content);
    co_return;
}

void FakeNotificationCenter::setActivationHandler(ActivationHandler handler)
{
    handler_ = std::move(handler);
}

void FakeNotificationCenter::activate(const std::string& identifier) const
{
    auto last = std::find_if(posted.rbegin(), posted.rend(),
        [&](const NotificationContent& content) { return content.identifier == identifier; });
    if (handler_ && last != posted.rend()) {
        handler_(identifier, last->userInfo);
    }
}

} // namespace tessary::platform
