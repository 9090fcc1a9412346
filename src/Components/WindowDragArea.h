#pragma once

#include <QWidget>

namespace tessary {

namespace platform {
class WindowActivation;
}

// A see-through area that moves its window: a left press hands the window to the window manager, which
// moves it with the pointer until the button is released. The press also works as the first click into an
// inactive window. A release that still reaches the area came before the window manager took the pointer:
// the move is cancelled, or it would start with the button up and follow the pointer until the next click.
// It draws nothing, so whatever lies behind it shows through.
class WindowDragArea : public QWidget {
    Q_OBJECT

public:
    explicit WindowDragArea(QWidget* parent = nullptr);

    // Whether `widget` is a drag area or lies inside one with no control of its own in between.
    static bool moves(const QWidget* widget);

    // The window manager that every drag area's cancels go to; none (the default, and what tests without a
    // desktop use) sends none. It must outlive the drag areas' use of it.
    static void useWindowManager(platform::WindowActivation* windowManager);

Q_SIGNALS:
    // A press that asked for a move; sent whether or not the window manager could take it.
    void moveRequested();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool moveAsked_ = false;
};

} // namespace tessary
