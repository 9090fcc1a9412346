#pragma once

#include "Dictation/CaptureEvent.h"

#include <cstdint>
#include <functional>

namespace tessary {

// The application's own keyboard and focus events, for a settings key capture. While at least one monitor
// is installed, every key press that reaches the application is swallowed (no control, shortcut or window
// sees it) and handed to the monitors; key releases pass on, and a modifier's release is still reported. A
// mouse press anywhere in the application (which still reaches its target), the focused window losing
// focus or the application going inactive is reported as a lost context. Main thread only.
class CaptureEventSource {
public:
    using Token = std::uint64_t;

    struct Monitor {
        std::function<void(const CaptureEvent&)> onKey;
        std::function<void()> onLostContext;
    };

    virtual ~CaptureEventSource() = default;

    virtual Token addMonitor(Monitor monitor) = 0;
    // An unknown token changes nothing.
    virtual void removeMonitor(Token token) = 0;
};

} // namespace tessary
