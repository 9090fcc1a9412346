#pragma once

#include "Platform/Clipboard/ClipboardKey.h"

#include <functional>

namespace tessary::platform {

// Watches the user's own copy, cut and paste shortcuts in any application, without taking them away.
// Synthetic key events (the application's own pastes and copies) are not reported. Main thread only.
class ClipboardKeyWatch {
public:
    using Handler = std::function<void(ClipboardKey)>;

    virtual ~ClipboardKeyWatch() = default;

    // Starts reporting to `handler`, replacing an earlier one; false when keys cannot be watched.
    virtual bool start(Handler handler) = 0;
    // Stops reporting; nothing is reported after it returns.
    virtual void stop() = 0;
};

} // namespace tessary::platform
