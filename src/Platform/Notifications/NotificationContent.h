#pragma once

#include <map>
#include <string>

namespace tessary::platform {

// One notification: `identifier` and `userInfo` come back when the user clicks it; a post with the
// identifier of a notification still shown replaces it. Title and body are plain text.
struct NotificationContent {
    using UserInfo = std::map<std::string, std::string>;

    std::string identifier;
    std::string title;
    std::string body;
    UserInfo userInfo;

    bool operator==(const NotificationContent&) const = default;
};

} // namespace tessary::platform
