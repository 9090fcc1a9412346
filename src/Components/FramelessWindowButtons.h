#pragma once

#include "Components/KitContainer.h"
#include "Platform/Appearance/WindowButtonSide.h"

namespace tessary {

class FrameTicker;
class IconButton;

// Close, minimise and zoom buttons for a window without a frame of the window manager's, in a small row the
// window places over one of its top corners. Close asks the window to close (the same path as the window
// manager's close), minimise minimises it and zoom maximises or restores it.
class FramelessWindowButtons final : public KitContainer {
    Q_OBJECT

public:
    // Close leads the row in a top left-hand corner and ends it in a top right-hand one.
    enum class Order { closeFirst, closeLast };

    FramelessWindowButtons(FrameTicker& ticker, Order order, QWidget* parent = nullptr);
    // The row for the corner the desktop puts window buttons in (TopBezel::buttonSide()), close outermost.
    FramelessWindowButtons(FrameTicker& ticker, QWidget* parent);

    // Moves the row into that top corner of its parent, the given pixels from both edges.
    void placeInCorner(int inset);

    IconButton& closeButton() const { return *close_; }
    IconButton& minimiseButton() const { return *minimise_; }
    IconButton& zoomButton() const { return *zoom_; }

private:
    platform::WindowButtonSide side_;
    IconButton* close_;
    IconButton* minimise_;
    IconButton* zoom_;
};

} // namespace tessary
