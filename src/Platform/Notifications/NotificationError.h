#pragma once

#include <stdexcept>
#include <string>

namespace tessary::platform {

// No notification server answered, or it refused a notification.
class NotificationError : public std::runtime_error {
public:
    explicit NotificationError(const std::string& message)
        : std::runtime_error(message)
    {
    }
};

} // namespace tessary::platform
