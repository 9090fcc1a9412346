#pragma once

#include <string>

namespace tessary::platform {

// Which path the desktop's keys reach the application through, and what that path can and cannot do, in
// plain words for the Settings and the first-run flow.
struct KeyObservationReport {
    enum class Path {
        // XInput 2 raw keys on the X11 display: every key, but under a Wayland compositor only while an
        // X11 (XWayland) window is in front.
        x11,
        // A shortcut of the xdg-desktop-portal GlobalShortcuts interface: the dictation key's press and
        // release in every window, no other key.
        globalShortcutsPortal,
        // The keyboards' evdev devices, readable through the input group: every key in every window.
        evdev,
    };

    Path path = Path::x11;
    // The dictation key is seen while a native Wayland window is in front.
    bool dictationKeyEverywhere = false;
    // The lock key, Escape and the selection chord are seen too (where the dictation key is).
    bool otherKeys = false;
    // One sentence: which path is active and, where something is missing, what to do.
    std::string summary;

    // The report of a path in an X11 or a Wayland session.
    static KeyObservationReport of(Path path, bool waylandSession);

    bool operator==(const KeyObservationReport&) const = default;
};

} // namespace tessary::platform
