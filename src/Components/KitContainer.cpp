#include "Components/KitContainer.h"

#include "Components/KitDecoration.h"

#include <QChildEvent>
#include <QPainter>

namespace tessary {

void KitDecoration::refresh(QWidget& control)
{
    auto* decoration = dynamic_cast<KitDecoration*>(&control);
    KitContainer* owner = KitContainer::decorationOwner(control);
    if (!decoration || !owner) {
        control.update();
        return;
    }
    QRectF area = decoration->decorationRect().translated(control.mapTo(owner, QPoint(0, 0)));
    owner->update(area.toAlignedRect().adjusted(-1, -1, 1, 1));
}

KitContainer::KitContainer(QWidget* parent)
    : QWidget(parent)
{
}

KitContainer* KitContainer::decorationOwner(const QWidget& control)
{
    KitContainer* outermost = nullptr;
    for (QWidget* ancestor = control.parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (auto* container = qobject_cast<KitContainer*>(ancestor)) {
            if (container->paintsOwnBackground()) {
                return container;
            }
            outermost = container;
        }
        if (ancestor->isWindow()) {
            break;
        }
    }
    return outermost;
}

bool KitContainer::ownsDecorations() const
{
    return paintsOwnBackground() || decorationOwner(*this) == nullptr;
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
    if (ownsDecorations()) {
        paintDecorationsWithin(painter, *this, QPoint(0, 0));
    }
}

void KitContainer::paintDecorationsWithin(QPainter& painter, const QWidget& parent, QPoint offset) const
{
    for (QObject* object : parent.children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (!child || child->isHidden() || child->isWindow()) {
            continue;
        }
        QPoint at = offset + child->pos();
        if (auto* decoration = dynamic_cast<KitDecoration*>(child)) {
            painter.save();
            painter.translate(at);
            decoration->paintDecoration(painter);
            painter.restore();
        }
        auto* container = qobject_cast<KitContainer*>(child);
        if (!container || !container->paintsOwnBackground()) {
            paintDecorationsWithin(painter, *child, at);
        }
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
    // A decoration reaches beyond its control's frame: moving, resizing, showing or hiding a child repaints
    // the whole container that paints the decorations, not only the child's rectangle.
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        if (watched->parent() == this) {
            KitContainer* owner = ownsDecorations() ? this : decorationOwner(*this);
            owner->update();
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tessary
