#pragma once

namespace tessary::platform {

// The user's answer about system notifications for this application.
enum class NotificationAuthorization { notDetermined, denied, authorized };

// The setting that lets model-release and notice banners post: written by the permission request and the
// Advanced page's switch, read before each notice is posted.
inline constexpr const char* noticeNotificationsEnabledKey = "wm.noticeNotificationsEnabled";

} // namespace tessary::platform
