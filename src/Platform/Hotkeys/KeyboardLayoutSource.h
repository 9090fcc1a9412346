#pragma once

#include "Platform/Hotkeys/CharacterMap.h"

#include <functional>
#include <optional>

namespace tessary::platform {

// The keyboard layout selected now and its changes.
class KeyboardLayoutSource {
public:
    virtual ~KeyboardLayoutSource() = default;

    // The character map of the layout selected now (see characterMapOf); none when it cannot be read.
    // Called from any thread.
    virtual std::optional<CharacterMap> currentCharacterMap() = 0;
    // Calls `handler` on the main thread after each change of the selected layout, replacing a handler
    // given before; an empty handler stops the calls.
    virtual void setChangeHandler(std::function<void()> handler) = 0;
};

} // namespace tessary::platform
