#include "Platform/Overlay/XInputPointerMonitor.h"

#include "Foundation/Logger.h"
#include "Platform/Xcb/XcbScreen.h"

#include <cstdlib>
#include <xcb/xinput.h>

namespace tessary::platform {

namespace {

struct XcbPointerFree {
    void operator()(void* pointer) const { std::free(pointer); }
};
template <typename T> using XcbPointerReply = std::unique_ptr<T, XcbPointerFree>;

const Logger& pointerMonitorLog()
{
    static const Logger logger("wordmere", "pill");
    return logger;
}

} // namespace

std::unique_ptr<XInputPointerMonitor> XInputPointerMonitor::open(const std::string& display)
{
    auto screen = connectToXcbScreen(display);
    if (!screen) {
        return nullptr;
    }
    auto* connection = screen->connection;
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_input_id);
    XcbPointerReply<xcb_input_xi_query_version_reply_t> version;
    if (extension != nullptr && extension->present) {
        version.reset(xcb_input_xi_query_version_reply(
            connection, xcb_input_xi_query_version(connection, 2, 0), nullptr));
    }
    if (!version || version->major_version < 2) {
        pointerMonitorLog().error("pointer tracking: the X server lacks XInput 2");
        xcb_disconnect(connection);
        return nullptr;
    }
    return std::unique_ptr<XInputPointerMonitor>(
        new XInputPointerMonitor(connection, screen->screen->root, extension->major_opcode));
}

XInputPointerMonitor::XInputPointerMonitor(
    xcb_connection_t* connection, xcb_window_t root, std::uint8_t opcode)
    : connection_(connection)
    , root_(root)
    , opcode_(opcode)
{
    notifier_
        = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(connection_), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { dispatchPending(); });
}

XInputPointerMonitor::~XInputPointerMonitor()
{
    notifier_.reset();
    xcb_disconnect(connection_);
}

bool XInputPointerMonitor::start(Handler moved)
{
    if (xcb_connection_has_error(connection_) != 0) {
        return false;
    }
    handler_ = std::move(moved);
    select(XCB_INPUT_XI_EVENT_MASK_RAW_MOTION);
    return true;
}

void XInputPointerMonitor::stop()
{
    handler_ = nullptr;
    select(0);
}

void XInputPointerMonitor::select(std::uint32_t mask)
{
    struct {
        xcb_input_event_mask_t head;
        std::uint32_t bits;
    } selection { { XCB_INPUT_DEVICE_ALL_MASTER, 1 }, mask };
    xcb_input_xi_select_events(connection_, root_, 1, &selection.head);
    xcb_flush(connection_);
}

void XInputPointerMonitor::dispatchPending()
{
    bool moved = false;
    while (XcbPointerReply<xcb_generic_event_t> event { xcb_poll_for_event(connection_) }) {
        if ((event->response_type & 0x7f) != XCB_GE_GENERIC) {
            continue;
        }
        const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event.get());
        moved = moved || (generic->extension == opcode_ && generic->event_type == XCB_INPUT_RAW_MOTION);
    }
    if (moved && handler_) {
        auto handler = handler_;
        handler();
    }
}

QPoint XInputPointerMonitor::position() const
{
    XcbPointerReply<xcb_query_pointer_reply_t> reply(
        xcb_query_pointer_reply(connection_, xcb_query_pointer(connection_, root_), nullptr));
    return reply ? QPoint(reply->root_x, reply->root_y) : QPoint();
}

} // namespace tessary::platform
