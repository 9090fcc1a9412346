#pragma once

#include <string>

namespace tessary::platform {

// One form of the clipboard's content: the bytes a requestor gets when it asks for `type`.
struct ClipboardRepresentation {
    // What requestors ask for: "UTF8_STRING", "image/png", "app.tessary.paste-transaction".
    std::string type;
    std::string data;
    // How the owner labelled the bytes when it handed them over; empty means `type` itself.
    std::string dataType;
    // The size in bits of one unit of `data` (8, 16 or 32), as the owner sent it.
    int format = 8;

    friend bool operator==(const ClipboardRepresentation&, const ClipboardRepresentation&) = default;
};

} // namespace tessary::platform
