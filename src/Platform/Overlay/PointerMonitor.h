#pragma once

#include <QPoint>

#include <functional>

namespace tessary::platform {

// Follows the pointer anywhere on the desktop, whichever application is under it, without polling.
// Main thread only.
class PointerMonitor {
public:
    using Handler = std::function<void()>;

    virtual ~PointerMonitor() = default;

    // Calls `moved` after pointer movement until stop(); false when the desktop refuses the monitor.
    virtual bool start(Handler moved) = 0;
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;
    // Where the pointer is now, in screen coordinates.
    virtual QPoint position() const = 0;
};

} // namespace tessary::platform
