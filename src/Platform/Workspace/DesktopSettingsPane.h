#pragma once

namespace tessary::platform {

// The pages of the desktop's settings that grant what dictation needs.
enum class DesktopSettingsPane { accessibility, microphone };

} // namespace tessary::platform
