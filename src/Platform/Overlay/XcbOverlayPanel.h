#pragma once

#include "Platform/Overlay/OverlayPanel.h"
#include "Platform/Overlay/XcbStackingWatcher.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>
#include <xcb/xcb.h>

namespace tessary::platform {

// The panel on X11, on Qt's own connection to the display: a Qt::Tool window, frameless, stays-on-top and
// refusing the focus, mapped with _NET_WM_STATE ABOVE, STICKY, SKIP_TASKBAR and SKIP_PAGER on every
// desktop. The input region is the window's XShape input shape. With a compositing manager the window has
// an ARGB visual; without one its bounding shape follows the drawn region. The focus is taken by turning
// WM_HINTS input on and asking the window manager for _NET_ACTIVE_WINDOW, and given back the same way.
// On Xwayland the window bypasses the window manager: the compositor that manages X11 windows there may
// ignore ABOVE, float a tool window centred on the screen, give it the focus and stack it below a focused
// native window; an override-redirect window stays where it is put and is never given the focus. There the
// compositor also takes every click on the whole window, whatever its input shape, so the window is cut to
// what the panel draws and takes clicks on, and its content moves the other way inside it: the panel keeps
// its frame and what it shows on screen. Each cut is one configure request, with the input shape opened over
// the whole window meanwhile, so a pointer resting on the pill never seems to leave it. The X server hands
// those clicks to the window in front there by its own stacking, in which the compositor raises each window
// it focuses, so the window comes back in front whenever another window is mapped or restacked.
class XcbOverlayPanel final : public OverlayPanel {
    Q_OBJECT

public:
    // None when the application does not run on X11 or the server lacks the shape extension.
    static std::unique_ptr<XcbOverlayPanel> open(QObject* parent = nullptr);
    ~XcbOverlayPanel() override;

    void adopt(QWidget& window) override;
    void orderFront() override;
    void orderOut() override;
    bool isVisible() const override;
    void setFrame(const QRect& frame) override;
    QRect frame() const override;
    void setInputRegion(const QRect& region) override;
    bool isTranslucent() const override { return translucent_; }
    void setDrawnRegion(const QRegion& region) override;
    void takeKeyboardFocus() override;
    void releaseKeyboardFocus() override;
    bool hasKeyboardFocus() const override;

private:
    XcbOverlayPanel(
        xcb_connection_t* connection, xcb_window_t root, int screenNumber, bool onXwayland, QObject* parent);

    static bool isXwayland(xcb_connection_t* connection);

    xcb_atom_t atom(const char* name) const;
    xcb_window_t windowId() const;
    bool hasCompositor() const;
    bool hasWindowManager() const;
    bool exists(xcb_window_t window) const;
    void writeInitialState();
    void applyShapes();
    void applyShape(std::uint8_t kind, const QRegion& region);
    void applyShapeRectangles(std::uint8_t kind, const std::vector<xcb_rectangle_t>& rectangles);
    void startCutting(QWidget& window);
    QRect cutBounds() const;
    void cut();
    void keepInFront();
    void activate(xcb_window_t window);
    xcb_window_t focusedWindow() const;
    void setAcceptsFocus(bool accepts);

    xcb_connection_t* connection_;
    xcb_window_t root_;
    int screenNumber_;
    bool onXwayland_;
    QPointer<QWidget> window_;
    bool translucent_ = false;
    QRegion inputRegion_;
    std::optional<QRegion> drawnRegion_;
    // On Xwayland: whether the window is cut, the panel's frame on screen, the part of the panel the window
    // shows, in panel coordinates, where the window's children lie in the panel, and whether it is ordered
    // front (the window itself goes while nothing is cut out).
    bool cutting_ = false;
    QRect frame_;
    QRect cutBounds_;
    std::vector<std::pair<QPointer<QWidget>, QPoint>> children_;
    bool shown_ = false;
    bool cutPending_ = false;
    std::unique_ptr<XcbStackingWatcher> stacking_;
    xcb_window_t previousFocus_ = XCB_WINDOW_NONE;
};

} // namespace tessary::platform
