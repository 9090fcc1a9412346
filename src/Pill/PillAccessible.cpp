#include "Pill/PillAccessible.h"

#include "Pill/PillControlAccessible.h"
#include "Pill/PillView.h"

#include <algorithm>

namespace tessary {

namespace {

QAccessibleInterface* pillAccessibleFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("tessary::PillView")) {
        if (auto* view = qobject_cast<PillView*>(object)) {
            return new PillAccessible(*view);
        }
    }
    return nullptr;
}

} // namespace

PillAccessible::PillAccessible(PillView& view)
    : QAccessibleWidget(&view, QAccessible::Grouping)
    , view_(view)
{
}

PillAccessible::~PillAccessible()
{
    for (QAccessible::Id id : children_) {
        QAccessible::deleteAccessibleInterface(id);
    }
}

void PillAccessible::install()
{
    static const bool installed = [] {
        QAccessible::installFactory(pillAccessibleFactory);
        return true;
    }();
    static_cast<void>(installed);
}

QString PillAccessible::text(QAccessible::Text kind) const
{
    if (kind == QAccessible::Name) {
        return view_.accessibleStateLabel();
    }
    return QAccessibleWidget::text(kind);
}

QAccessible::State PillAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.animated = true;
    return state;
}

int PillAccessible::childCount() const
{
    return static_cast<int>(view_.controls().size());
}

QAccessibleInterface* PillAccessible::child(int index) const
{
    if (index < 0 || index >= childCount()) {
        return nullptr;
    }
    while (static_cast<int>(children_.size()) <= index) {
        auto* control = new PillControlAccessible(view_, static_cast<int>(children_.size()));
        children_.push_back(QAccessible::registerAccessibleInterface(control));
    }
    return QAccessible::accessibleInterface(children_[static_cast<std::size_t>(index)]);
}

int PillAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    for (std::size_t i = 0; i < children_.size(); ++i) {
        if (QAccessible::accessibleInterface(children_[i]) == child) {
            return static_cast<int>(i) < childCount() ? static_cast<int>(i) : -1;
        }
    }
    return -1;
}

} // namespace tessary
