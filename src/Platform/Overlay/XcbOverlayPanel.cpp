#include "Platform/Overlay/XcbOverlayPanel.h"

#include <QGuiApplication>
#include <QLatin1String>
#include <QList>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>
#include <xcb/shape.h>

namespace tessary::platform {

namespace {

struct XcbOverlayFree {
    void operator()(void* pointer) const { std::free(pointer); }
};
template <typename T> using XcbOverlayReply = std::unique_ptr<T, XcbOverlayFree>;

// _NET_ACTIVE_WINDOW's source indication for a pager: the window manager obeys it without focus-stealing
// checks, which is what a request on behalf of the user's own keys needs.
constexpr std::uint32_t pagerSource = 2;
constexpr std::uint32_t allDesktops = 0xffffffff;
// How far antialiased edges reach past the drawn outline, in pixels; the porthole shows them too.
constexpr int antialiasedEdge = 2;

Qt::WindowFlags panelFlags(bool onXwayland)
{
    return Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus
        | Qt::NoDropShadowWindowHint | (onXwayland ? Qt::X11BypassWindowManagerHint : Qt::WindowFlags());
}

} // namespace

std::unique_ptr<XcbOverlayPanel> XcbOverlayPanel::open(QObject* parent)
{
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 == nullptr || x11->connection() == nullptr) {
        return nullptr;
    }
    xcb_connection_t* connection = x11->connection();
    const xcb_query_extension_reply_t* shape = xcb_get_extension_data(connection, &xcb_shape_id);
    if (shape == nullptr || !shape->present) {
        return nullptr;
    }
    int screenNumber = 0;
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    if (screens.rem == 0) {
        return nullptr;
    }
    return std::unique_ptr<XcbOverlayPanel>(
        new XcbOverlayPanel(connection, screens.data->root, screenNumber, isXwayland(connection), parent));
}

XcbOverlayPanel::XcbOverlayPanel(
    xcb_connection_t* connection, xcb_window_t root, int screenNumber, bool onXwayland, QObject* parent)
    : OverlayPanel(parent)
    , connection_(connection)
    , root_(root)
    , screenNumber_(screenNumber)
    , onXwayland_(onXwayland)
{
}

bool XcbOverlayPanel::isXwayland(xcb_connection_t* connection)
{
    // Newer servers announce themselves with an extension; every version names its RandR outputs
    // XWAYLAND<n>, which Qt reports as the screens' names.
    const char* extension = "XWAYLAND";
    XcbOverlayReply<xcb_query_extension_reply_t> reply(xcb_query_extension_reply(connection,
        xcb_query_extension(connection, static_cast<std::uint16_t>(std::strlen(extension)), extension),
        nullptr));
    if (reply && reply->present) {
        return true;
    }
    const QList<QScreen*> screens = QGuiApplication::screens();
    return std::any_of(screens.begin(), screens.end(),
        [](const QScreen* screen) { return screen->name().startsWith(QLatin1String("XWAYLAND")); });
}

XcbOverlayPanel::~XcbOverlayPanel()
{
    // The porthole's window would take the panel's window with it.
    if (porthole_ && window_ && window_->windowHandle() != nullptr) {
        window_->windowHandle()->setParent(nullptr);
    }
}

xcb_atom_t XcbOverlayPanel::atom(const char* name) const
{
    XcbOverlayReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection_,
        xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

xcb_window_t XcbOverlayPanel::windowId() const
{
    return window_ ? static_cast<xcb_window_t>(window_->winId()) : xcb_window_t(XCB_WINDOW_NONE);
}

xcb_window_t XcbOverlayPanel::topLevelId() const
{
    return porthole_ ? static_cast<xcb_window_t>(porthole_->winId()) : windowId();
}

bool XcbOverlayPanel::hasCompositor() const
{
    const std::string selection = "_NET_WM_CM_S" + std::to_string(screenNumber_);
    XcbOverlayReply<xcb_get_selection_owner_reply_t> reply(xcb_get_selection_owner_reply(
        connection_, xcb_get_selection_owner(connection_, atom(selection.c_str())), nullptr));
    return reply && reply->owner != XCB_WINDOW_NONE;
}

bool XcbOverlayPanel::hasWindowManager() const
{
    XcbOverlayReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection_,
        xcb_get_property(connection_, 0, root_, atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 0, 1),
        nullptr));
    return reply && xcb_get_property_value_length(reply.get()) >= 4;
}

bool XcbOverlayPanel::exists(xcb_window_t window) const
{
    XcbOverlayReply<xcb_get_window_attributes_reply_t> reply(xcb_get_window_attributes_reply(
        connection_, xcb_get_window_attributes(connection_, window), nullptr));
    return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

void XcbOverlayPanel::adopt(QWidget& window)
{
    window_ = &window;
    translucent_ = hasCompositor();
    window.setWindowFlags(panelFlags(onXwayland_));
    window.setAttribute(Qt::WA_ShowWithoutActivating);
    window.setAttribute(Qt::WA_TranslucentBackground, translucent_);
    window.winId();
    if (onXwayland_) {
        embedInPorthole(window);
    }
    applyShape(XCB_SHAPE_SK_INPUT, inputRegion_);
}

void XcbOverlayPanel::embedInPorthole(QWidget& window)
{
    porthole_ = std::make_unique<QWidget>();
    porthole_->setObjectName(window.objectName() + QLatin1String("Porthole"));
    porthole_->setWindowFlags(panelFlags(true));
    porthole_->setAttribute(Qt::WA_ShowWithoutActivating);
    porthole_->setAttribute(Qt::WA_TranslucentBackground, translucent_);
    porthole_->winId();
    frame_ = window.geometry();
    window.windowHandle()->setParent(porthole_->windowHandle());
    stacking_ = XcbStackingWatcher::open([this] { keepPortholeInFront(); });
    if (stacking_) {
        stacking_->ignore(topLevelId());
    }
}

void XcbOverlayPanel::keepPortholeInFront()
{
    if (porthole_ && porthole_->isVisible()) {
        porthole_->raise();
        xcb_flush(connection_);
    }
}

QRect XcbOverlayPanel::portholeBounds() const
{
    QRegion covered = inputRegion_;
    if (drawnRegion_) {
        covered += *drawnRegion_;
    }
    if (covered.isEmpty()) {
        return {};
    }
    return covered.boundingRect().adjusted(
               -antialiasedEdge, -antialiasedEdge, antialiasedEdge, antialiasedEdge)
        & QRect(QPoint(), frame_.size());
}

void XcbOverlayPanel::fitPorthole()
{
    if (!porthole_ || !window_) {
        return;
    }
    portholeBounds_ = portholeBounds();
    if (portholeBounds_.isEmpty()) {
        // Nothing to show or to click: the porthole goes, the panel stays shown inside it.
        porthole_->hide();
        return;
    }
    porthole_->setGeometry(portholeBounds_.translated(frame_.topLeft()));
    // The panel's window moves the other way inside it, so its content stays where it is on screen.
    window_->setGeometry(QRect(-portholeBounds_.topLeft(), frame_.size()));
    applyShapes();
    if (window_->isVisible() && !porthole_->isVisible()) {
        porthole_->show();
        porthole_->raise();
    }
}

void XcbOverlayPanel::writeInitialState()
{
    const std::vector<xcb_atom_t> states { atom("_NET_WM_STATE_ABOVE"), atom("_NET_WM_STATE_STICKY"),
        atom("_NET_WM_STATE_SKIP_TASKBAR"), atom("_NET_WM_STATE_SKIP_PAGER") };
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, topLevelId(), atom("_NET_WM_STATE"),
        XCB_ATOM_ATOM, 32, static_cast<std::uint32_t>(states.size()), states.data());
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, topLevelId(), atom("_NET_WM_DESKTOP"),
        XCB_ATOM_CARDINAL, 32, 1, &allDesktops);
}

void XcbOverlayPanel::orderFront()
{
    if (!window_) {
        return;
    }
    if (!window_->isVisible()) {
        // The window manager reads these when it maps the window, and drops them when it is withdrawn.
        writeInitialState();
        applyShapes();
        window_->show();
        fitPorthole();
    }
    window_->raise();
    if (porthole_) {
        porthole_->raise();
    }
    xcb_flush(connection_);
}

void XcbOverlayPanel::orderOut()
{
    if (window_) {
        window_->hide();
        if (porthole_) {
            porthole_->hide();
        }
        xcb_flush(connection_);
    }
}

bool XcbOverlayPanel::isVisible() const
{
    return window_ && window_->isVisible();
}

void XcbOverlayPanel::setFrame(const QRect& frame)
{
    if (porthole_) {
        frame_ = frame;
        fitPorthole();
    } else if (window_) {
        window_->setGeometry(frame);
    }
}

QRect XcbOverlayPanel::frame() const
{
    if (porthole_) {
        return frame_;
    }
    return window_ ? window_->geometry() : QRect();
}

void XcbOverlayPanel::setInputRegion(const QRect& region)
{
    if (QRegion(region) == inputRegion_) {
        return;
    }
    inputRegion_ = QRegion(region);
    applyShape(XCB_SHAPE_SK_INPUT, inputRegion_);
    fitPorthole();
    xcb_flush(connection_);
}

void XcbOverlayPanel::setDrawnRegion(const QRegion& region)
{
    // A translucent panel needs no shape; only a porthole follows what it draws.
    if ((translucent_ && !porthole_) || drawnRegion_ == region) {
        return;
    }
    drawnRegion_ = region;
    if (!translucent_) {
        applyShape(XCB_SHAPE_SK_BOUNDING, region);
    }
    fitPorthole();
    xcb_flush(connection_);
}

void XcbOverlayPanel::applyShapes()
{
    applyShape(XCB_SHAPE_SK_INPUT, inputRegion_);
    if (drawnRegion_ && !translucent_) {
        applyShape(XCB_SHAPE_SK_BOUNDING, *drawnRegion_);
    }
}

void XcbOverlayPanel::applyShape(std::uint8_t kind, const QRegion& region)
{
    if (windowId() == XCB_WINDOW_NONE) {
        return;
    }
    const double scale = window_->devicePixelRatioF();
    std::vector<xcb_rectangle_t> rectangles;
    for (const QRect& rect : region) {
        rectangles.push_back({ static_cast<std::int16_t>(rect.x() * scale),
            static_cast<std::int16_t>(rect.y() * scale), static_cast<std::uint16_t>(rect.width() * scale),
            static_cast<std::uint16_t>(rect.height() * scale) });
    }
    xcb_shape_rectangles(connection_, XCB_SHAPE_SO_SET, kind, XCB_CLIP_ORDERING_UNSORTED, windowId(), 0, 0,
        static_cast<std::uint32_t>(rectangles.size()), rectangles.data());
    if (porthole_ && !portholeBounds_.isEmpty()) {
        // The porthole's own shape is the same region where it shows the panel.
        const QPoint offset = -portholeBounds_.topLeft() * scale;
        xcb_shape_rectangles(connection_, XCB_SHAPE_SO_SET, kind, XCB_CLIP_ORDERING_UNSORTED, topLevelId(),
            static_cast<std::int16_t>(offset.x()), static_cast<std::int16_t>(offset.y()),
            static_cast<std::uint32_t>(rectangles.size()), rectangles.data());
    }
}

xcb_window_t XcbOverlayPanel::focusedWindow() const
{
    XcbOverlayReply<xcb_get_input_focus_reply_t> reply(
        xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    return reply ? reply->focus : xcb_window_t(XCB_WINDOW_NONE);
}

void XcbOverlayPanel::setAcceptsFocus(bool accepts)
{
    // Qt writes WM_HINTS input from this flag without re-creating the window.
    if (window_ && window_->windowHandle() != nullptr) {
        window_->windowHandle()->setFlag(Qt::WindowDoesNotAcceptFocus, !accepts);
    }
}

void XcbOverlayPanel::activate(xcb_window_t window)
{
    if (!hasWindowManager()) {
        xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME);
        return;
    }
    xcb_client_message_event_t message {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom("_NET_ACTIVE_WINDOW");
    message.data.data32[0] = pagerSource;
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection_, 0, root_,
        XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
        reinterpret_cast<const char*>(&message));
}

void XcbOverlayPanel::takeKeyboardFocus()
{
    const xcb_window_t panel = windowId();
    if (panel == XCB_WINDOW_NONE || hasKeyboardFocus()) {
        return;
    }
    const xcb_window_t focused = focusedWindow();
    // None and PointerRoot (1) name no window to return to.
    previousFocus_ = focused > 1 ? focused : xcb_window_t(XCB_WINDOW_NONE);
    setAcceptsFocus(true);
    activate(topLevelId());
    if (exists(panel)) {
        // Also directly: the window manager may hold its notion of the window's hints from before.
        xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_PARENT, panel, XCB_CURRENT_TIME);
    }
    xcb_flush(connection_);
}

void XcbOverlayPanel::releaseKeyboardFocus()
{
    if (hasKeyboardFocus() && previousFocus_ != XCB_WINDOW_NONE && exists(previousFocus_)) {
        activate(previousFocus_);
        // The focus may have been in a window inside the application's top level, which the window
        // manager does not know: set it there directly as well.
        xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_PARENT, previousFocus_, XCB_CURRENT_TIME);
    }
    previousFocus_ = XCB_WINDOW_NONE;
    setAcceptsFocus(false);
    xcb_flush(connection_);
}

bool XcbOverlayPanel::hasKeyboardFocus() const
{
    return windowId() != XCB_WINDOW_NONE && focusedWindow() == windowId();
}

} // namespace tessary::platform
