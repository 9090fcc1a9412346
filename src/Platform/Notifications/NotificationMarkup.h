#pragma once

#include <string>
#include <string_view>

namespace tessary::platform {

// Notification bodies may carry markup: plain text is escaped (`&`, `<`, `>`, quotes) so remote text
// shows as written and can neither format nor link.
std::string notificationMarkupEscaped(std::string_view text);

} // namespace tessary::platform
