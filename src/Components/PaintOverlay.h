#pragma once

#include <QWidget>

#include <functional>

namespace tessary {

// A see-through layer over its parent that paints something on top of the parent's children (a frame, a
// rounded corner) and lets every pointer event through. It follows the parent's size; the owner raises it
// above the children it must cover.
class PaintOverlay : public QWidget {
    Q_OBJECT

public:
    using Painter = std::function<void(QPainter&, const QRect&)>;

    PaintOverlay(Painter paint, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Painter paint_;
};

} // namespace tessary
