#include "Platform/Clipboard/ClipboardChord.h"

namespace tessary::platform {

std::optional<ClipboardKey> ClipboardChord::clipboardKey() const
{
    if (!control || alt || super) {
        return std::nullopt;
    }
    switch (keysym) {
    case 'c':
    case 'C':
        return ClipboardKey::copy;
    case 'x':
    case 'X':
        return ClipboardKey::cut;
    case 'v':
    case 'V':
        return ClipboardKey::paste;
    default:
        return std::nullopt;
    }
}

} // namespace tessary::platform
