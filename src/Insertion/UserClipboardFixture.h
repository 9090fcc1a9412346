#pragma once

#include "Platform/Clipboard/ClipboardSnapshot.h"

#include <string>

namespace tessary::testing {

// What the user had on the clipboard before a paste or a copy: a text and an image, which must come back
// byte for byte.
inline const platform::ClipboardSnapshot userClipboard { {
    { "UTF8_STRING", "the user's text", {}, 8 },
    { "image/png", std::string("\x89PNG\r\n\x1a\n\0\xff", 10), {}, 8 },
} };

} // namespace tessary::testing
