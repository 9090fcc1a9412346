#pragma once

#include "Platform/Workspace/WindowActivation.h"

#include <cstdint>

struct xcb_connection_t;

namespace tessary::platform {

// EWMH over its own X connection: _NET_WM_STATE_SKIP_TASKBAR (the property itself while the window is not
// shown, a request to the window manager once it is), _NET_ACTIVE_WINDOW requests and _NET_WM_MOVERESIZE
// cancels; the keyboard's holder read from the server's input focus. Without a display every call does
// nothing and no window holds the keyboard.
class X11WindowActivation final : public WindowActivation {
public:
    X11WindowActivation();
    ~X11WindowActivation() override;
    X11WindowActivation(const X11WindowActivation&) = delete;
    X11WindowActivation& operator=(const X11WindowActivation&) = delete;

    void setShownInTaskbar(std::uint32_t window, bool shown) override;
    void activate(std::uint32_t window) override;
    bool holdsKeyboardFocus(std::uint32_t window) override;
    void cancelMove(std::uint32_t window) override;

private:
    std::uint32_t atom(const char* name);
    bool isViewable(std::uint32_t window);
    void editStateProperty(std::uint32_t window, std::uint32_t state, bool present);
    void sendToRoot(std::uint32_t window, std::uint32_t type, const std::uint32_t (&data)[5]);

    xcb_connection_t* connection_ = nullptr;
    std::uint32_t root_ = 0;
};

} // namespace tessary::platform
