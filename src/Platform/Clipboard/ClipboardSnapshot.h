#pragma once

#include "Platform/Clipboard/ClipboardRepresentation.h"

#include <vector>

namespace tessary::platform {

// A full, independent copy of the clipboard's content: every representation the owner offered, read eagerly.
// An empty snapshot is an empty clipboard.
struct ClipboardSnapshot {
    std::vector<ClipboardRepresentation> representations;

    bool isEmpty() const { return representations.empty(); }

    friend bool operator==(const ClipboardSnapshot&, const ClipboardSnapshot&) = default;
};

} // namespace tessary::platform
