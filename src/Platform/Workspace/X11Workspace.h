#pragma once

#include "Platform/Workspace/DesktopEntryIndex.h"
#include "Platform/Workspace/Workspace.h"

#include <cstdint>
#include <optional>
#include <string>

struct xcb_connection_t;

namespace tessary::platform {

// The workspace of an X11 desktop (EWMH). The frontmost application owns the window named by the root
// window's _NET_ACTIVE_WINDOW, or, when no window manager sets that, the top-level window that holds the
// input focus. Its process comes from _NET_WM_PID (a window without one has no known application), its
// id and name from the .desktop file matching WM_CLASS, else from the WM_CLASS class, and the window's
// title from _NET_WM_NAME, else WM_NAME; the window's id and WM_CLASS are reported as they are. Connects to
// $DISPLAY on first use and again after the connection broke.
class X11Workspace final : public Workspace {
public:
    X11Workspace();
    ~X11Workspace() override;
    X11Workspace(const X11Workspace&) = delete;
    X11Workspace& operator=(const X11Workspace&) = delete;

    std::optional<RunningApplication> frontmostApplication() override;

private:
    bool connect();
    std::uint32_t atom(const char* name);
    std::optional<std::uint32_t> activeWindow();
    std::optional<std::uint32_t> focusedTopLevelWindow();
    std::optional<std::string> property(std::uint32_t window, std::uint32_t name, std::uint32_t type);
    std::optional<std::uint32_t> cardinal(std::uint32_t window, std::uint32_t name, std::uint32_t type);
    std::optional<std::string> title(std::uint32_t window);

    xcb_connection_t* connection_ = nullptr;
    std::uint32_t root_ = 0;
    DesktopEntryIndex desktopEntries_;
};

} // namespace tessary::platform
