#pragma once

#include <QWidget>

namespace tessary {

// A see-through area that keeps the window still: it takes every left press on it, with the moves and the
// release that follow, so none of them reaches a window drag area around it, and it reports them as a
// pointer position along its width. The first click into an inactive window is taken like any other.
class RailDragBlocker : public QWidget {
    Q_OBJECT

public:
    explicit RailDragBlocker(QWidget* parent = nullptr);

    bool isDragging() const { return dragging_; }

Q_SIGNALS:
    void pressed(double x);
    void moved(double x);
    void released(double x);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool dragging_ = false;
};

} // namespace tessary
