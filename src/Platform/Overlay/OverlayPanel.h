#pragma once

#include <QObject>
#include <QRect>
#include <QRegion>

class QWidget;

namespace tessary::platform {

// The desktop's side of a floating panel: a frameless window above ordinary windows on every workspace,
// kept out of the taskbar and the pager and shown without ever activating the application. Clicks reach it
// only inside its input region; everywhere else they fall through to the windows below. Without a
// compositing manager its drawn region also cuts the window's shape, so the transparent rest of the panel
// never shows. It takes the keyboard focus only when asked, and gives it back to the window that had it.
// Main thread only.
class OverlayPanel : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~OverlayPanel() override;

    // Makes `window` the panel, once, before it is first shown; the window must outlive this object.
    virtual void adopt(QWidget& window) = 0;
    // Brings the panel in front of every other window without activating it.
    virtual void orderFront() = 0;
    virtual void orderOut() = 0;
    virtual bool isVisible() const = 0;
    // The panel's frame in screen coordinates.
    virtual void setFrame(const QRect& frame) = 0;
    virtual QRect frame() const = 0;
    // Where clicks reach the panel, in panel coordinates; an empty rectangle passes every click on.
    virtual void setInputRegion(const QRect& region) = 0;
    // Whether the desktop draws transparent windows: with no compositing manager, false.
    virtual bool isTranslucent() const = 0;
    // What the panel draws now, in panel coordinates; without translucency it becomes the window's shape.
    // Where the desktop would take clicks on the whole window, whatever its input region, the window the
    // desktop sees is cut to this and the input region.
    virtual void setDrawnRegion(const QRegion& region) = 0;
    // Notes the window with the keyboard focus, of whatever application, and moves the focus to the panel.
    virtual void takeKeyboardFocus() = 0;
    // Hands the focus back to the window noted by takeKeyboardFocus() when it still exists, and makes the
    // panel refuse the focus again. The panel stays on screen.
    virtual void releaseKeyboardFocus() = 0;
    virtual bool hasKeyboardFocus() const = 0;
};

} // namespace tessary::platform
