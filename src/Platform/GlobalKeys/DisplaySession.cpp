#include "Platform/GlobalKeys/DisplaySession.h"

#include <cstdlib>

namespace tessary::platform {

DisplaySession::Kind DisplaySession::detect(const Environment& environment)
{
    const auto display = environment("WAYLAND_DISPLAY");
    if (display && !display->empty())
        return Kind::wayland;
    return environment("XDG_SESSION_TYPE") == "wayland" ? Kind::wayland : Kind::x11;
}

DisplaySession::Kind DisplaySession::current()
{
    return detect([](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        if (!value)
            return std::nullopt;
        return std::string(value);
    });
}

} // namespace tessary::platform
