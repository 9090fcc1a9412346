#pragma once

#include "Components/KitContainer.h"

namespace tessary {

class FrameTicker;
class IconButton;

// The setup window's own close, minimise and zoom buttons, for a window without a frame of the window
// manager's: a small row, minimise, zoom and close, that lies over the window's top right-hand corner, where
// the pages leave room. Close asks the window to close (the same path as the window manager's close),
// minimise minimises it and zoom maximises or restores it.
class OnboardingWindowButtons final : public KitContainer {
    Q_OBJECT

public:
    // The row's distance from the window's top and right edges.
    static constexpr int cornerInset = 8;

    explicit OnboardingWindowButtons(FrameTicker& ticker, QWidget* parent = nullptr);

    IconButton& closeButton() const { return *close_; }
    IconButton& minimiseButton() const { return *minimise_; }
    IconButton& zoomButton() const { return *zoom_; }

private:
    IconButton* close_;
    IconButton* minimise_;
    IconButton* zoom_;
};

} // namespace tessary
