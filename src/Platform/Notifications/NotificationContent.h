#pragma once

#include <string>

namespace tessary::platform {

// One notification: `identifier` comes back when the user clicks it; title and body are plain text.
struct NotificationContent {
    std::string identifier;
    std::string title;
    std::string body;

    bool operator==(const NotificationContent&) const = default;
};

} // namespace tessary::platform
