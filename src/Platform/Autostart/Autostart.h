#pragma once

#include "Platform/Autostart/LoginItemState.h"

namespace tessary::platform {

// The desktop's registration of this application as a program started at login. Calls are synchronous
// and not thread-safe: callers serialise them.
class Autostart {
public:
    virtual ~Autostart() = default;
    // Never throws: an entry that cannot be read reads as notFound.
    virtual LoginItemState status() = 0;
    // Throws AutostartError when the entry cannot be written or removed.
    virtual void registerApplication() = 0;
    virtual void unregisterApplication() = 0;
};

} // namespace tessary::platform
