#pragma once

#include "Platform/Hotkeys/CharacterMap.h"
#include "Platform/Hotkeys/ModifierFlags.h"

#include <optional>
#include <string>
#include <string_view>

namespace tessary {

// Keeps the push-to-talk key out of the Quick Polish chord: a push-to-talk modifier binding whose every
// flag lies inside the chord would make the chord fire while dictating.
struct QuickPolishConflict {
    static constexpr std::string_view collisionText
        = "That shortcut is already used for selected-text polishing";

    // The refusal of a push-to-talk name while Quick Polish is `enabled` with `chord`. A character key never
    // collides; a name that cannot be bound counts as fn, the key the hotkey manager then binds; a chord
    // name outside the four counts as "left-opt", as the hotkey manager binds it. `layout` null: the current
    // layout.
    static std::optional<std::string> rejection(std::string_view pushToTalk, bool enabled,
        std::string_view chord, const platform::CharacterMap* layout = nullptr);
    // The modifier flags the chord holds: "left-opt" and "right-opt" option, "ctrl+opt" control and option,
    // "cmd+opt" command and option.
    static platform::ModifierFlags chordMask(std::string_view chord);
};

} // namespace tessary
