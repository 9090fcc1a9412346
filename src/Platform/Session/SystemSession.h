#pragma once

#include "Platform/Session/SessionEvent.h"

#include <functional>

namespace tessary::platform {

// Sleep, wake, user switching, screen lock and shutdown, as events on the main thread. While the
// application listens, the machine waits for it before it sleeps (up to the desktop's own limit) until
// releaseSleepDelay(); after waking it waits again on the next sleep.
class SystemSession {
public:
    using Handler = std::function<void(SessionEvent)>;

    virtual ~SystemSession() = default;

    // Adds a handler for as long as the session lives; events arrive on the main thread, to the handlers in
    // the order they were added.
    virtual void addHandler(Handler handler) = 0;
    // The work that had to run before the machine sleeps is done: it may sleep now.
    virtual void releaseSleepDelay() = 0;
};

} // namespace tessary::platform
