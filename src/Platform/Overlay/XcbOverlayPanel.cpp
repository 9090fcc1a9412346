#include "Platform/Overlay/XcbOverlayPanel.h"

#include <QGuiApplication>
#include <QLatin1String>
#include <QList>
#include <QMetaObject>
#include <QScreen>
#include <QString>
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
// How far antialiased edges reach past the drawn outline, in pixels; the cut window shows them too.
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

XcbOverlayPanel::~XcbOverlayPanel() = default;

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
        startCutting(window);
    }
    applyShape(XCB_SHAPE_SK_INPUT, inputRegion_);
}

void XcbOverlayPanel::startCutting(QWidget& window)
{
    cutting_ = true;
    frame_ = window.geometry();
    shown_ = window.isVisible();
    window.setMinimumSize(1, 1);
    window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    for (QWidget* child : window.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow()) {
            children_.emplace_back(child, child->pos());
        }
    }
    stacking_ = XcbStackingWatcher::open([this] { keepInFront(); });
    if (stacking_) {
        stacking_->ignore(windowId());
    }
}

void XcbOverlayPanel::keepInFront()
{
    if (window_ && window_->isVisible()) {
        window_->raise();
        xcb_flush(connection_);
    }
}

QRect XcbOverlayPanel::cutBounds() const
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

void XcbOverlayPanel::cut()
{
    if (!cutting_ || !window_) {
        return;
    }
    const QRect bounds = cutBounds();
    if (bounds.isEmpty() || !shown_) {
        // Nothing to show or to click: the window goes while the panel stays ordered front.
        cutBounds_ = bounds;
        window_->hide();
        return;
    }
    if (bounds != cutBounds_ || !window_->isVisible()) {
        // Open while it moves, so that the pointer stays inside; the shapes follow at the new place.
        applyShapeRectangles(XCB_SHAPE_SK_INPUT, { { 0, 0, 0xffff, 0xffff } });
        cutBounds_ = bounds;
        window_->setGeometry(bounds.translated(frame_.topLeft()));
        for (const auto& [child, home] : children_) {
            if (child) {
                child->move(home - bounds.topLeft());
            }
        }
    }
    applyShapes();
    if (!window_->isVisible()) {
        writeInitialState();
        window_->show();
        window_->raise();
    }
}

void XcbOverlayPanel::writeInitialState()
{
    const std::vector<xcb_atom_t> states { atom("_NET_WM_STATE_ABOVE"), atom("_NET_WM_STATE_STICKY"),
        atom("_NET_WM_STATE_SKIP_TASKBAR"), atom("_NET_WM_STATE_SKIP_PAGER") };
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, windowId(), atom("_NET_WM_STATE"), XCB_ATOM_ATOM,
        32, static_cast<std::uint32_t>(states.size()), states.data());
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, windowId(), atom("_NET_WM_DESKTOP"),
        XCB_ATOM_CARDINAL, 32, 1, &allDesktops);
}

void XcbOverlayPanel::orderFront()
{
    if (!window_) {
        return;
    }
    if (cutting_) {
        shown_ = true;
        cut();
    } else if (!window_->isVisible()) {
        // The window manager reads these when it maps the window, and drops them when it is withdrawn.
        writeInitialState();
        applyShapes();
        window_->show();
    }
    window_->raise();
    xcb_flush(connection_);
}

void XcbOverlayPanel::orderOut()
{
    if (window_) {
        shown_ = false;
        window_->hide();
        xcb_flush(connection_);
    }
}

bool XcbOverlayPanel::isVisible() const
{
    if (cutting_) {
        return window_ && shown_;
    }
    return window_ && window_->isVisible();
}

void XcbOverlayPanel::setFrame(const QRect& frame)
{
    if (cutting_) {
        frame_ = frame;
        cut();
    } else if (window_) {
        window_->setGeometry(frame);
    }
}

QRect XcbOverlayPanel::frame() const
{
    if (cutting_) {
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
    if (cutting_) {
        cut();
    } else {
        applyShape(XCB_SHAPE_SK_INPUT, inputRegion_);
    }
    xcb_flush(connection_);
}

void XcbOverlayPanel::setDrawnRegion(const QRegion& region)
{
    // A translucent panel needs no shape; only a cut window follows what it draws.
    if ((translucent_ && !cutting_) || drawnRegion_ == region) {
        return;
    }
    drawnRegion_ = region;
    if (!cutting_) {
        applyShape(XCB_SHAPE_SK_BOUNDING, region);
        xcb_flush(connection_);
    } else if (!cutPending_) {
        // The region changes as the panel paints: the cut follows once the frame is out, so that no frame is
        // drawn for a window that moved under it.
        cutPending_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                cutPending_ = false;
                cut();
                xcb_flush(connection_);
            },
            Qt::QueuedConnection);
    }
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
    // A cut window shows the panel from the cut's corner on.
    const QPoint origin = cutting_ ? cutBounds_.topLeft() : QPoint();
    const double scale = window_->devicePixelRatioF();
    std::vector<xcb_rectangle_t> rectangles;
    for (const QRect& rect : region) {
        const QRect shown = rect.translated(-origin);
        rectangles.push_back({ static_cast<std::int16_t>(shown.x() * scale),
            static_cast<std::int16_t>(shown.y() * scale), static_cast<std::uint16_t>(shown.width() * scale),
            static_cast<std::uint16_t>(shown.height() * scale) });
    }
    applyShapeRectangles(kind, rectangles);
}

void XcbOverlayPanel::applyShapeRectangles(std::uint8_t kind, const std::vector<xcb_rectangle_t>& rectangles)
{
    xcb_shape_rectangles(connection_, XCB_SHAPE_SO_SET, kind, XCB_CLIP_ORDERING_UNSORTED, windowId(), 0, 0,
        static_cast<std::uint32_t>(rectangles.size()), rectangles.data());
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
    activate(panel);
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
