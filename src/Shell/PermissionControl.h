#pragma once

#include "App/Permission.h"

namespace tessary {

// The permission operations the tray's fix and repair rows use. Main thread only.
class PermissionControl {
public:
    virtual ~PermissionControl() = default;

    virtual bool isMissing(Permission permission) const = 0;
    // The system has not asked the user about the microphone yet.
    virtual bool microphoneUndetermined() const = 0;
    virtual bool accessibilityTrusted() const = 0;
    // Shows the system's own request (for accessibility: its trust prompt).
    virtual void requestAccess(Permission permission) = 0;
    virtual void openSettings(Permission permission) = 0;
    // Re-reads the grants now and puts the polling back to its fast rate.
    virtual void refreshNow() = 0;
};

} // namespace tessary
