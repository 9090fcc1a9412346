#pragma once

#include "Components/KitContainer.h"

namespace tessary {

class FrameTicker;
class IconButton;

// The feedback window's close, minimise and zoom buttons, for a window without a frame of the window
// manager's: a small row over the window's top left-hand corner, in the strip the form leaves free, as on
// the main window. Close asks the window to close (the same path as the window manager's close), minimise
// minimises it and zoom maximises or restores it.
class FeedbackWindowButtons final : public KitContainer {
    Q_OBJECT

public:
    // The row's distance from the window's top and left edges.
    static constexpr int cornerInset = 12;

    explicit FeedbackWindowButtons(FrameTicker& ticker, QWidget* parent = nullptr);

    IconButton& closeButton() const { return *close_; }
    IconButton& minimiseButton() const { return *minimise_; }
    IconButton& zoomButton() const { return *zoom_; }

private:
    IconButton* close_;
    IconButton* minimise_;
    IconButton* zoom_;
};

} // namespace tessary
