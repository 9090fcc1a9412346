#pragma once

#include <optional>
#include <string>
#include <xcb/xcb.h>

namespace tessary::platform {

// A connection to an X display and the screen the display name selects.
struct XcbScreen {
    xcb_connection_t* connection = nullptr;
    xcb_screen_t* screen = nullptr;
};

// Connects to the display (the default one for an empty name). Without a reachable display or its screen,
// nothing is left open and the answer is empty.
inline std::optional<XcbScreen> connectToXcbScreen(const std::string& display = {})
{
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(display.empty() ? nullptr : display.c_str(), &screenNumber);
    if (xcb_connection_has_error(connection) != 0) {
        xcb_disconnect(connection);
        return std::nullopt;
    }
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int index = 0; index < screenNumber && screens.rem > 0; ++index) {
        xcb_screen_next(&screens);
    }
    if (screens.rem == 0) {
        xcb_disconnect(connection);
        return std::nullopt;
    }
    return XcbScreen { connection, screens.data };
}

} // namespace tessary::platform
