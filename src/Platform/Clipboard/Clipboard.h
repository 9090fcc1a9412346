#pragma once

#include "Platform/Clipboard/ClipboardItem.h"
#include "Platform/Clipboard/ClipboardSnapshot.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tessary::platform {

// The desktop's general clipboard. Used on the main thread only; every call is synchronous and bounded.
class Clipboard {
public:
    virtual ~Clipboard() = default;

    // Counts every change of the clipboard's owner seen so far, the application's own changes included.
    virtual std::int64_t changeCount() = 0;
    // Every representation of the current content, read eagerly; empty when the clipboard is empty.
    virtual ClipboardSnapshot snapshot() = 0;
    // Empties the clipboard; returns the change count afterwards.
    virtual std::int64_t clear() = 0;
    // Makes `item` the clipboard's content; false when the clipboard could not be taken.
    virtual bool write(ClipboardItem item) = 0;
    // The current content's plain text, when it has one.
    virtual std::optional<std::string> text() = 0;
    // The current content's data for one type, when it offers that type.
    virtual std::optional<std::string> data(const std::string& type) = 0;

    // Whether reads of the application's content name the reading process (ClipboardRequestor::processID);
    // where the desktop cannot tell, every reader but the application itself is unnamed. Named or not, each
    // read of promised text reaches its provider as it happens.
    virtual bool namesRequestors() const { return true; }

    // Empties the clipboard and, unless the snapshot is empty, puts the snapshot's content back.
    void restore(const ClipboardSnapshot& snapshot);
};

} // namespace tessary::platform
