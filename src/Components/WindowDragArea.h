#pragma once

#include <QWidget>

namespace tessary {

// A see-through area that moves its window: a left press hands the window to the window manager, which
// moves it with the pointer until the button is released. The press also works as the first click into an
// inactive window. It draws nothing, so whatever lies behind it shows through.
class WindowDragArea : public QWidget {
    Q_OBJECT

public:
    explicit WindowDragArea(QWidget* parent = nullptr);

    // Whether `widget` is a drag area or lies inside one with no control of its own in between.
    static bool moves(const QWidget* widget);

Q_SIGNALS:
    // A press that asked for a move; sent whether or not the window manager could take it.
    void moveRequested();

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

} // namespace tessary
