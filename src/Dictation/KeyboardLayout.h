#pragma once

#include "Platform/Hotkeys/CharacterMap.h"
#include "Platform/Hotkeys/KeyboardLayoutSource.h"

#include <memory>
#include <optional>

namespace tessary {

// The process-wide cache of the current keyboard layout's character map, read once after each reset.
// Thread-safe: the cache and its source are guarded by one lock, and the map is read under it.
class KeyboardLayout {
public:
    // The source that the layout is read from (none until the application sets one); also resets the cache.
    static void setSource(std::shared_ptr<platform::KeyboardLayoutSource> source);
    // The map of the layout selected now, read from the source; none without a source or a readable map.
    static std::optional<platform::CharacterMap> currentCharacterMap();
    // The cached map; the first call after a reset reads it, and logs an error when it cannot be read.
    static std::optional<platform::CharacterMap> cachedCharacterMap();
    // Forgets the cached map, so the next use reads the layout again.
    static void reset();
};

} // namespace tessary
