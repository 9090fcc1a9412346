#pragma once

#include "Theme/FrameTicker.h"

#include <QWidget>

namespace tessary {

// An indeterminate spinner of the smallest size: eight spokes around a centre, the brightest one stepping
// round once every `period`, timed on the ticker's clock. It asks for frames only while it is visible.
class MiniSpinner : public QWidget, private FrameTicker::Mover {
    Q_OBJECT

public:
    static constexpr int spokes = 8;
    static constexpr std::chrono::milliseconds period { 800 };

    // `side`: the square it is drawn in, in device-independent pixels.
    MiniSpinner(FrameTicker& ticker, double side, QWidget* parent = nullptr);
    ~MiniSpinner() override;

    // The spoke drawn brightest now.
    int leadingSpoke() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool isAnimating() const override { return isVisible(); }

    FrameTicker& ticker_;
    double side_;
};

} // namespace tessary
