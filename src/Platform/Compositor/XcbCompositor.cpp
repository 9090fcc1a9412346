#include "Platform/Compositor/XcbCompositor.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdlib>
#include <string>
#include <xcb/xfixes.h>

namespace tessary::platform {

namespace {

struct XcbCompositorFree {
    void operator()(void* pointer) const { std::free(pointer); }
};
template <typename T> using XcbCompositorReply = std::unique_ptr<T, XcbCompositorFree>;

constexpr std::uint32_t compositorSelectionEvents = XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER
    | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY
    | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE;

xcb_atom_t compositorSelection(xcb_connection_t* connection, int screenNumber)
{
    const std::string name = "_NET_WM_CM_S" + std::to_string(screenNumber);
    XcbCompositorReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection,
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.c_str()), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

int displayScreenNumber()
{
    QByteArray name = qgetenv("DISPLAY");
    char* host = nullptr;
    int display = 0;
    int screen = 0;
    if (name.isEmpty() || xcb_parse_display(name.constData(), &host, &display, &screen) == 0) {
        screen = 0;
    }
    std::free(host);
    return screen;
}

} // namespace

std::unique_ptr<XcbCompositor> XcbCompositor::open(QObject* parent)
{
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 == nullptr || x11->connection() == nullptr) {
        return nullptr;
    }
    xcb_connection_t* connection = x11->connection();
    const xcb_query_extension_reply_t* fixes = xcb_get_extension_data(connection, &xcb_xfixes_id);
    if (fixes == nullptr || !fixes->present) {
        return nullptr;
    }
    XcbCompositorReply<xcb_xfixes_query_version_reply_t> version(
        xcb_xfixes_query_version_reply(connection, xcb_xfixes_query_version(connection, 1, 0), nullptr));
    // Qt opens the screen that the display name gives.
    int screenNumber = displayScreenNumber();
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int index = 0; index < screenNumber && screens.rem > 0; ++index) {
        xcb_screen_next(&screens);
    }
    xcb_atom_t selection = compositorSelection(connection, screenNumber);
    if (screens.rem == 0 || !version || selection == XCB_ATOM_NONE) {
        return nullptr;
    }
    return std::unique_ptr<XcbCompositor>(
        new XcbCompositor(connection, screens.data->root, selection, fixes->first_event, parent));
}

XcbCompositor::XcbCompositor(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t selection,
    std::uint8_t fixesEventBase, QObject* parent)
    : Compositor(parent)
    , connection_(connection)
    , selection_(selection)
    , fixesEventBase_(fixesEventBase)
{
    // Qt selects the same events for its own use; selecting them again on its connection changes nothing.
    xcb_xfixes_select_selection_input(connection, root, selection, compositorSelectionEvents);
    XcbCompositorReply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr));
    active_ = owner && owner->owner != XCB_WINDOW_NONE;
    QCoreApplication::instance()->installNativeEventFilter(this);
}

XcbCompositor::~XcbCompositor()
{
    if (auto* application = QCoreApplication::instance()) {
        application->removeNativeEventFilter(this);
    }
}

bool XcbCompositor::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) == fixesEventBase_ + XCB_XFIXES_SELECTION_NOTIFY) {
        const auto* notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event);
        if (notify->selection == selection_) {
            follow(notify->subtype == XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER
                && notify->owner != XCB_WINDOW_NONE);
        }
    }
    // Qt follows the compositor too: the event goes on to it.
    return false;
}

void XcbCompositor::follow(bool active)
{
    if (active == active_) {
        return;
    }
    active_ = active;
    Q_EMIT activeChanged(active);
}

} // namespace tessary::platform
