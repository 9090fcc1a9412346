#include "Pill/PillControlAccessible.h"

#include "Pill/PillView.h"

#include <QWidget>

namespace tessary {

PillControlAccessible::PillControlAccessible(PillView& view, int index)
    : view_(&view)
    , index_(index)
{
}

bool PillControlAccessible::isValid() const
{
    return view_ != nullptr && index_ < static_cast<int>(view_->controls().size());
}

QWindow* PillControlAccessible::window() const
{
    return view_ != nullptr && view_->window() != nullptr ? view_->window()->windowHandle() : nullptr;
}

QAccessibleInterface* PillControlAccessible::parent() const
{
    return view_ != nullptr ? QAccessible::queryAccessibleInterface(view_.data()) : nullptr;
}

QString PillControlAccessible::text(QAccessible::Text kind) const
{
    if (!isValid()) {
        return {};
    }
    PillView::Control control = view_->controls()[static_cast<std::size_t>(index_)];
    switch (kind) {
    case QAccessible::Name:
        return control.name;
    case QAccessible::Value:
        return control.value;
    case QAccessible::Help:
    case QAccessible::Description:
        return control.tooltip;
    default:
        return {};
    }
}

QRect PillControlAccessible::rect() const
{
    if (!isValid()) {
        return {};
    }
    QRect local = view_->controls()[static_cast<std::size_t>(index_)].rect.toAlignedRect();
    return QRect(view_->mapToGlobal(local.topLeft()), local.size());
}

QAccessible::State PillControlAccessible::state() const
{
    QAccessible::State state;
    state.invisible = !isValid();
    return state;
}

void* PillControlAccessible::interface_cast(QAccessible::InterfaceType type)
{
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
}

QStringList PillControlAccessible::actionNames() const
{
    return { pressAction() };
}

void PillControlAccessible::doAction(const QString& actionName)
{
    if (actionName != pressAction() || !isValid()) {
        return;
    }
    PillView::Control control = view_->controls()[static_cast<std::size_t>(index_)];
    if (control.clickable && control.action) {
        control.action();
    }
}

} // namespace tessary
