#include "Platform/Notifications/NotificationMarkup.h"

namespace tessary::platform {

std::string notificationMarkupEscaped(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (char character : text) {
        switch (character) {
        case '&':
            result += "&amp;";
            break;
        case '<':
            result += "&lt;";
            break;
        case '>':
            result += "&gt;";
            break;
        case '"':
            result += "&quot;";
            break;
        case '\'':
            result += "&apos;";
            break;
        default:
            result += character;
        }
    }
    return result;
}

} // namespace tessary::platform
