#pragma once

namespace tessary {

// The result of comparing the two copies of a Chromium-based browser.
enum class ChromiumCopyConfirmation {
    // The second copy has not changed the clipboard yet.
    pending,
    confirmed,
    rejected,
};

} // namespace tessary
