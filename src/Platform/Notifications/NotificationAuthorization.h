#pragma once

namespace tessary::platform {

// The user's answer about system notifications for this application.
enum class NotificationAuthorization { notDetermined, denied, authorized };

} // namespace tessary::platform
