#pragma once

#include "Components/WindowDragArea.h"

class QHBoxLayout;

namespace tessary {

class FrameTicker;
class IconButton;
class WMIcon;

// The 64-pixel strip across the top of the main window; it lets the window's `alt` ground and the
// decorations of its buttons, which the window paints, show through. A press
// anywhere on it that no control takes moves the window, and a double-click maximises or restores it. At its
// leading edge it holds the window's close, minimise and maximise buttons; the window chrome adds its items
// after them.
class TopBezel : public WindowDragArea {
    Q_OBJECT

public:
    explicit TopBezel(FrameTicker& ticker, QWidget* parent = nullptr);

    IconButton& closeButton() const { return *close_; }
    IconButton& minimiseButton() const { return *minimise_; }
    IconButton& maximiseButton() const { return *maximise_; }

    // Places the chrome's items after the window buttons: `leading` first, then a flexible space, then
    // `trailing` when there is one.
    void setChromeItems(QWidget* leading, QWidget* trailing);
    int chromeItemCount() const { return chromeItems_; }

    static void toggleMaximised(QWidget& window);

    // The window buttons' symbols, for every frameless window of ours.
    static const WMIcon& closeIcon();
    static const WMIcon& minimiseIcon();
    static const WMIcon& maximiseIcon();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QHBoxLayout* row_;
    IconButton* close_;
    IconButton* minimise_;
    IconButton* maximise_;
    int chromeItems_ = 0;
};

} // namespace tessary
