#pragma once

#include "Platform/Input/KeyChord.h"

#include <string_view>

namespace tessary::platform {

// One user of the synthetic keyboard from start to end, such as one typed insertion or one paste shortcut.
// Keys it had to borrow for characters outside the layout are given back when the session is destroyed, so
// a session is kept open until the target has had time to read the events. Every operation posts its
// events to the window that has the keyboard focus and throws SyntheticInputError when they cannot be
// posted. Main thread only.
class SyntheticKeySession {
public:
    virtual ~SyntheticKeySession() = default;

    // Presses the chord's modifiers, then its key.
    virtual void keyDown(const KeyChord& chord) = 0;
    // Releases the chord's key, then its modifiers.
    virtual void keyUp(const KeyChord& chord) = 0;
    // Types UTF-8 text key by key: each line break (CR LF counting as one) as Return, a tab as Tab, every
    // other character as the key that produces it. Other control characters are not typed.
    virtual void typeText(std::string_view text) = 0;
};

} // namespace tessary::platform
