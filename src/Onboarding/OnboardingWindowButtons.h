#pragma once

#include "Components/KitContainer.h"

namespace tessary {

class FrameTicker;
class IconButton;

// The setup window's own close, minimise and zoom buttons, for a window without a frame of the window
// manager's: a small row that lies over the top corner of the canvas. Close asks the window to close (the
// same path as the window manager's close), minimise minimises it and zoom maximises or restores it.
class OnboardingWindowButtons final : public KitContainer {
    Q_OBJECT

public:
    // Where the row sits inside the canvas.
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
