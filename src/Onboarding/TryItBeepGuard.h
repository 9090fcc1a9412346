#pragma once

#include <functional>
#include <optional>

namespace tessary {

// The one key monitor the try-it page may leave behind to silence the system's beep for the dictation key:
// an optional removal, run and cleared by remove(). Nothing installs one on this desktop; the window
// controller calls remove() when the setup flow finishes and when its window closes.
struct TryItBeepGuard {
    // Removes the monitor it stands for.
    static std::optional<std::function<void()>> token;

    static void remove();
};

} // namespace tessary
