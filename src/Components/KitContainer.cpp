#include "Components/KitContainer.h"

#include "Components/KitDecoration.h"

#include <QChildEvent>
#include <QPainter>

namespace tessary {

void KitDecoration::refresh(QWidget& control)
{
    auto* decoration = dynamic_cast<KitDecoration*>(&control);
    QWidget* parent = control.parentWidget();
    if (!decoration || !parent) {
        control.update();
        return;
    }
    QRectF area = decoration->decorationRect().translated(control.pos());
    parent->update(area.toAlignedRect().adjusted(-1, -1, 1, 1));
}

KitContainer::KitContainer(QWidget* parent)
    : QWidget(parent)
{
}

void KitContainer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    paintBackground(painter);
    paintChildDecorations(painter);
}

void KitContainer::paintBackground(QPainter&)
{
}

void KitContainer::paintChildDecorations(QPainter& painter)
{
    for (QObject* object : children()) {
        auto* child = qobject_cast<QWidget*>(object);
        auto* decoration = dynamic_cast<KitDecoration*>(object);
        if (!child || !decoration || child->isHidden() || child->isWindow()) {
            continue;
        }
        painter.save();
        painter.translate(child->pos());
        decoration->paintDecoration(painter);
        painter.restore();
    }
}

void KitContainer::childEvent(QChildEvent* event)
{
    if (event->added() && event->child()->isWidgetType()) {
        event->child()->installEventFilter(this);
    } else if (event->removed()) {
        event->child()->removeEventFilter(this);
        update();
    }
    QWidget::childEvent(event);
}

bool KitContainer::eventFilter(QObject* watched, QEvent* event)
{
    // A decoration reaches beyond its control's frame: moving, resizing, showing or hiding the control
    // repaints the whole container, not only the control's rectangle.
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        if (watched->parent() == this) {
            update();
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tessary
