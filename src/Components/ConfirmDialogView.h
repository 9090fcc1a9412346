#pragma once

#include "App/ConfirmRequest.h"
#include "Components/KitContainer.h"

#include <functional>

class QShortcut;

namespace tessary {

class ConfirmBox;
class FrameTicker;

// The confirmation dialog: a dimmed backdrop over its whole parent with the box centred on it. A click on
// the backdrop dismisses and reaches nothing beneath; while it shows, Escape cancels and Return confirms.
// A request of a new identity builds a new box with its own appear animation.
class ConfirmDialogView : public KitContainer {
    Q_OBJECT

public:
    // Covers `parent` and follows its size.
    ConfirmDialogView(
        FrameTicker& ticker, ConfirmRequest request, std::function<void()> dismiss, QWidget* parent);

    void setRequest(ConfirmRequest request);
    ConfirmBox& box() const { return *box_; }

protected:
    bool paintsOwnBackground() const override { return true; }
    void paintBackground(QPainter& painter) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeBox();
    void makeBox(ConfirmRequest request);

    FrameTicker& ticker_;
    std::function<void()> dismiss_;
    ConfirmBox* box_ = nullptr;
    bool backdropPressed_ = false;
};

} // namespace tessary
