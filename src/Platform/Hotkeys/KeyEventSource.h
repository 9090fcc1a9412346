#pragma once

#include "Platform/Hotkeys/KeyEvent.h"

#include <functional>

namespace tessary::platform {

// Observes the desktop's keyboard without taking anything from the focused application: every
// flags-changed, key-down and key-up event, whichever window has the focus (our own windows included).
// Used on the main thread; the handler is called there.
class KeyEventSource {
public:
    using Handler = std::function<void(const KeyEvent&)>;

    virtual ~KeyEventSource() = default;

    // Starts delivering events to `handler`, replacing a handler given before.
    virtual void startListening(Handler handler) = 0;
    // Stops delivering events; nothing is called after it returns.
    virtual void stopListening() = 0;
};

} // namespace tessary::platform
