#include "TerminalViewAccessible.h"

namespace tessary::testing {

TerminalViewAccessible::TerminalViewAccessible(TerminalView* view)
    : QAccessibleWidget(view, QAccessible::Terminal)
{
}

QAccessibleInterface* TerminalViewAccessible::create(const QString& className, QObject* object)
{
    auto* view = qobject_cast<TerminalView*>(object);
    if (className == QLatin1String("tessary::testing::TerminalView") && view != nullptr) {
        return new TerminalViewAccessible(view);
    }
    return nullptr;
}

void* TerminalViewAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface) {
        return static_cast<QAccessibleTextInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
}

void TerminalViewAccessible::selection(int, int* startOffset, int* endOffset) const
{
    *startOffset = 0;
    *endOffset = 0;
}

int TerminalViewAccessible::cursorPosition() const
{
    return characterCount();
}

QString TerminalViewAccessible::text(int startOffset, int endOffset) const
{
    return content().mid(startOffset, endOffset - startOffset);
}

int TerminalViewAccessible::characterCount() const
{
    return static_cast<int>(content().size());
}

QString TerminalViewAccessible::attributes(int offset, int* startOffset, int* endOffset) const
{
    *startOffset = offset;
    *endOffset = offset;
    return QString();
}

QString TerminalViewAccessible::content() const
{
    return static_cast<TerminalView*>(widget())->text();
}

} // namespace tessary::testing
