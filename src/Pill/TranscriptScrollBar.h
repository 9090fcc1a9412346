#pragma once

#include <QScrollBar>

namespace tessary {

// The copy offer's thin vertical scroll bar: a faint track and an ink knob at least 8 px tall, no arrows.
class TranscriptScrollBar final : public QScrollBar {
    Q_OBJECT

public:
    static constexpr int barWidth = 8;
    static constexpr double minimumKnob = 8;

    explicit TranscriptScrollBar(QWidget* parent = nullptr);

    QSize sizeHint() const override { return { barWidth, QScrollBar::sizeHint().height() }; }
    // The knob as drawn, in the bar's coordinates.
    QRectF knobRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tessary
