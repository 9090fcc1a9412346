#pragma once

#include "Platform/Clipboard/ClipboardRepresentation.h"
#include "Platform/Clipboard/ClipboardRequestor.h"
#include "Platform/Clipboard/ClipboardSnapshot.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tessary::platform {

// What the application puts on the clipboard: representations given now and, optionally, plain text that
// is produced only when a requestor asks for it.
class ClipboardItem {
public:
    // Produces the promised text for one request; called on the main thread for every request.
    using TextProvider = std::function<std::string(const ClipboardRequestor&)>;

    ClipboardItem() = default;
    // An item that offers exactly what the snapshot holds.
    static ClipboardItem fromSnapshot(const ClipboardSnapshot& snapshot);

    // Adds (or replaces) one representation given now, as 8-bit data of its own type.
    void setData(const std::string& type, std::string data);
    void add(ClipboardRepresentation representation);
    // Promises plain text under every type of clipboardTextTypes.
    void promiseText(TextProvider provider);

    const std::vector<ClipboardRepresentation>& representations() const { return representations_; }
    const TextProvider& textProvider() const { return textProvider_; }
    bool promisesText() const { return static_cast<bool>(textProvider_); }
    // The representation given now for `type`, if any.
    const ClipboardRepresentation* find(const std::string& type) const;
    // The content as it would be read right now by `requestor` (promised text is produced for it).
    ClipboardSnapshot contentFor(const ClipboardRequestor& requestor) const;

private:
    std::vector<ClipboardRepresentation> representations_;
    TextProvider textProvider_;
};

} // namespace tessary::platform
