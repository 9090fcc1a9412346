#include "Platform/Clipboard/Clipboard.h"

namespace tessary::platform {

void Clipboard::restore(const ClipboardSnapshot& snapshot)
{
    clear();
    if (!snapshot.isEmpty()) {
        write(ClipboardItem::fromSnapshot(snapshot));
    }
}

} // namespace tessary::platform
