#pragma once

#include <functional>
#include <optional>
#include <string>

namespace tessary::platform {

// The kind of graphical session the application runs in, read once at start from the environment.
class DisplaySession {
public:
    enum class Kind { x11, wayland };

    // Reads one environment variable; none when it is unset.
    using Environment = std::function<std::optional<std::string>(const char* name)>;

    // Wayland when a compositor's socket is named (WAYLAND_DISPLAY) or the login session says so
    // (XDG_SESSION_TYPE=wayland); X11 otherwise.
    static Kind detect(const Environment& environment);
    // The same over the process environment.
    static Kind current();
};

} // namespace tessary::platform
