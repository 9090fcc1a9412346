#pragma once

#include "Components/WindowDragArea.h"
#include "Platform/Appearance/WindowButtonSide.h"

class QHBoxLayout;

namespace tessary {

class FrameTicker;
class IconButton;
class WMIcon;

// The 64-pixel strip across the top of the main window; it lets the window's `alt` ground and the
// decorations of its buttons, which the window paints, show through. A press
// anywhere on it that no control takes moves the window, and a double-click maximises or restores it. It
// holds the window's close, minimise and maximise buttons in the corner the desktop puts them (close
// outermost), and the window chrome's items beside them.
class TopBezel : public WindowDragArea {
    Q_OBJECT

public:
    explicit TopBezel(FrameTicker& ticker, QWidget* parent = nullptr);

    IconButton& closeButton() const { return *close_; }
    IconButton& minimiseButton() const { return *minimise_; }
    IconButton& maximiseButton() const { return *maximise_; }

    // Places the chrome's items: `leading` first, then a flexible space, then `trailing` when there is one;
    // the window buttons stay in their corner.
    void setChromeItems(QWidget* leading, QWidget* trailing);
    int chromeItemCount() const { return chromeItems_; }

    static void toggleMaximised(QWidget& window);

    // The corner of the window buttons in strips made from now on, for the whole process; the right until
    // set.
    static void setButtonSide(platform::WindowButtonSide side);
    static platform::WindowButtonSide buttonSide();

    // The window buttons' symbols, for every frameless window of ours.
    static const WMIcon& closeIcon();
    static const WMIcon& minimiseIcon();
    static const WMIcon& maximiseIcon();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    static platform::WindowButtonSide& sharedButtonSide();
    // Where the flexible space is in the row.
    int stretchIndex() const;

    platform::WindowButtonSide side_;
    QHBoxLayout* row_;
    IconButton* close_;
    IconButton* minimise_;
    IconButton* maximise_;
    int chromeItems_ = 0;
};

} // namespace tessary
