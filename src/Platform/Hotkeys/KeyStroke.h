#pragma once

#include "Platform/Hotkeys/KeyEvent.h"

namespace tessary::platform {

// The two events that stand for pressing and releasing one key binding, for a source that learns of the
// binding's press and release but not of the keys themselves (a desktop's global shortcut).
struct KeyStroke {
    KeyEvent press;
    KeyEvent release;

    bool operator==(const KeyStroke&) const = default;
};

} // namespace tessary::platform
