#include "Platform/Overlay/XcbStackingWatcher.h"

#include "Platform/Xcb/XcbScreen.h"

#include <QObject>

#include <cstdint>
#include <cstdlib>
#include <utility>

namespace tessary::platform {

namespace {

struct XcbStackingFree {
    void operator()(void* pointer) const { std::free(pointer); }
};
using XcbStackingEvent = std::unique_ptr<xcb_generic_event_t, XcbStackingFree>;

} // namespace

std::unique_ptr<XcbStackingWatcher> XcbStackingWatcher::open(Handler changed, const std::string& display)
{
    auto screen = connectToXcbScreen(display);
    if (!screen) {
        return nullptr;
    }
    return std::unique_ptr<XcbStackingWatcher>(
        new XcbStackingWatcher(screen->connection, screen->screen->root, std::move(changed)));
}

XcbStackingWatcher::XcbStackingWatcher(xcb_connection_t* connection, xcb_window_t root, Handler changed)
    : connection_(connection)
    , changed_(std::move(changed))
{
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection_);
    notifier_
        = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(connection_), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { dispatchPending(); });
}

XcbStackingWatcher::~XcbStackingWatcher()
{
    notifier_.reset();
    xcb_disconnect(connection_);
}

void XcbStackingWatcher::dispatchPending()
{
    bool changed = false;
    while (XcbStackingEvent event { xcb_poll_for_event(connection_) }) {
        xcb_window_t window = XCB_WINDOW_NONE;
        switch (event->response_type & 0x7f) {
        case XCB_MAP_NOTIFY:
            window = reinterpret_cast<const xcb_map_notify_event_t*>(event.get())->window;
            break;
        case XCB_CONFIGURE_NOTIFY:
            window = reinterpret_cast<const xcb_configure_notify_event_t*>(event.get())->window;
            break;
        default:
            break;
        }
        changed = changed || (window != XCB_WINDOW_NONE && window != ignored_);
    }
    if (xcb_connection_has_error(connection_) != 0) {
        notifier_->setEnabled(false);
    }
    if (changed) {
        changed_();
    }
}

} // namespace tessary::platform
