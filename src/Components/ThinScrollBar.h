#pragma once

#include <QRectF>
#include <QScrollBar>
#include <QSize>

namespace tessary {

// A thin vertical scroll bar in the interface's ink: a faint track and a knob at least 8 px tall, no
// arrows. It stands for the desktop's overlay scroll bars, which the widget style does not draw.
class ThinScrollBar final : public QScrollBar {
    Q_OBJECT

public:
    static constexpr int barWidth = 8;
    static constexpr double minimumKnob = 8;

    explicit ThinScrollBar(QWidget* parent = nullptr);

    QSize sizeHint() const override { return { barWidth, QScrollBar::sizeHint().height() }; }
    // The knob as drawn, in the bar's coordinates.
    QRectF knobRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tessary
