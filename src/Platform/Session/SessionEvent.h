#pragma once

namespace tessary::platform {

// What the desktop tells the application about the machine and the user's session.
enum class SessionEvent {
    willSleep,
    didWake,
    // The user switched to another session; ours is in the background.
    sessionResigned,
    sessionBecameActive,
    screenLocked,
    screenUnlocked,
    // The machine is about to power off or restart.
    shutdownRequested,
};

} // namespace tessary::platform
