#pragma once

namespace tessary::platform {

// A clipboard shortcut the user pressed.
enum class ClipboardKey { copy, cut, paste };

} // namespace tessary::platform
