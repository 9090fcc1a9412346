#pragma once

#include <QSocketNotifier>

#include <functional>
#include <memory>
#include <string>
#include <xcb/xcb.h>

namespace tessary::platform {

// Tells when a top-level X11 window is mapped or configured (moved, resized or restacked), over a connection
// of its own, so that the events the application's own connection selects on the root window stay as they
// are. A batch of events that names a window other than the ignored one is followed by one handler call.
// Main thread only.
class XcbStackingWatcher {
public:
    using Handler = std::function<void()>;

    // Connects to `display` (DISPLAY when empty); none when there is no server.
    static std::unique_ptr<XcbStackingWatcher> open(Handler changed, const std::string& display = {});
    ~XcbStackingWatcher();

    XcbStackingWatcher(const XcbStackingWatcher&) = delete;
    XcbStackingWatcher& operator=(const XcbStackingWatcher&) = delete;

    // A window whose own changes are not told, such as the watcher's owner's.
    void ignore(xcb_window_t window) { ignored_ = window; }

private:
    XcbStackingWatcher(xcb_connection_t* connection, xcb_window_t root, Handler changed);

    void dispatchPending();

    xcb_connection_t* connection_;
    Handler changed_;
    xcb_window_t ignored_ = XCB_WINDOW_NONE;
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace tessary::platform
