#pragma once

#include "Dictation/KeySpec.h"
#include "Platform/Hotkeys/KeyEvent.h"

#include <array>
#include <string>
#include <string_view>

namespace tessary {

// The fixed chords that polish the selected text: "left-opt", "right-opt", "ctrl+opt" and "cmd+opt".
class SelectionChord {
public:
    static const std::array<std::string_view, 4> names;

    // The name itself when it is one of the chords, else "left-opt".
    static std::string normalized(std::string_view name);
    // The chord the name binds, in the desktop's key names: "Left Alt", "Right Alt", "Ctrl+Alt", "Super+Alt".
    static std::string displayName(std::string_view name);
    // Whether a flags-changed event presses the named chord: the changed key is one of the chord's and its
    // flags are down while shift, control, command and function outside the chord are up (caps lock is
    // not looked at). Any other name is never pressed.
    static bool isPress(const platform::KeyEvent& event, std::string_view name);
    // Whether the named chord counts as released under the flags held now.
    static bool isReleased(platform::ModifierFlags flags, std::string_view name);
    // Whether the dictation key is a modifier binding that lies within the chord, so the chord gives way.
    static bool yieldsTo(const KeySpec& pushToTalk, std::string_view name);
};

} // namespace tessary
