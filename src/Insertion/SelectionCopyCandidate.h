#pragma once

#include "Platform/Clipboard/Clipboard.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessary {

// What the clipboard holds after a selection copy: its text and the marks by which the copying application
// may have declared itself.
struct SelectionCopyCandidate {
    // The application id that the writer of the clipboard declares, when it declares one.
    static constexpr std::string_view sourceType = "org.nspasteboard.source";
    // The two marks of a copy made by a Chromium-based browser: the renderer that copied, the page's address.
    // The first name of each is the one on the clipboard of other desktops, the second its X11 form.
    static constexpr std::array<std::string_view, 2> chromiumRendererTypes {
        "org.chromium.internal.source-rfh-token", "chromium/x-internal-source-rfh-token"
    };
    static constexpr std::array<std::string_view, 2> chromiumSourceURLTypes { "org.chromium.source-url",
        "chromium/x-source-url" };

    std::int64_t changeCount = 0;
    std::optional<std::string> text;
    std::optional<std::string> sourceBundleID;
    std::optional<std::string> chromiumRendererToken;
    std::optional<std::string> chromiumSourceURL;

    // Reads the five fields in the order listed.
    static SelectionCopyCandidate read(platform::Clipboard& clipboard);
};

} // namespace tessary
