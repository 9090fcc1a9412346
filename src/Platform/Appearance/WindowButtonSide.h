#pragma once

namespace tessary::platform {

// The top corner of a window where the desktop puts its close, minimise and maximise buttons.
enum class WindowButtonSide { left, right };

} // namespace tessary::platform
