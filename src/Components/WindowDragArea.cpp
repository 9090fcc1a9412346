#include "Components/WindowDragArea.h"

#include <QAbstractButton>
#include <QMouseEvent>
#include <QWindow>

namespace tessary {

WindowDragArea::WindowDragArea(QWidget* parent)
    : QWidget(parent)
{
}

bool WindowDragArea::moves(const QWidget* widget)
{
    for (; widget; widget = widget->parentWidget()) {
        if (qobject_cast<const WindowDragArea*>(widget)) {
            return true;
        }
        if (qobject_cast<const QAbstractButton*>(widget) || widget->focusPolicy() != Qt::NoFocus) {
            return false;
        }
    }
    return false;
}

void WindowDragArea::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    if (QWindow* handle = window()->windowHandle()) {
        handle->startSystemMove();
    }
    Q_EMIT moveRequested();
}

} // namespace tessary
