#include "Pages/RailDragBlocker.h"

#include <QMouseEvent>

namespace tessary {

RailDragBlocker::RailDragBlocker(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_NoSystemBackground);
}

void RailDragBlocker::mousePressEvent(QMouseEvent* event)
{
    // Every press is taken, so no button reaches the window drag area behind the rail.
    event->accept();
    if (event->button() != Qt::LeftButton || dragging_) {
        return;
    }
    dragging_ = true;
    Q_EMIT pressed(event->position().x());
}

void RailDragBlocker::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (dragging_) {
        Q_EMIT moved(event->position().x());
    }
}

void RailDragBlocker::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton || !dragging_) {
        return;
    }
    dragging_ = false;
    Q_EMIT released(event->position().x());
}

} // namespace tessary
