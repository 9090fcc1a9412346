#include "TerminalView.h"

#include "TerminalViewAccessible.h"

#include <QAccessible>
#include <QPainter>

namespace tessary::testing {

TerminalView::TerminalView(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(400, 120);
}

void TerminalView::setText(const QString& text)
{
    text_ = text;
    update();
    QAccessibleTextUpdateEvent event(this, 0, QString(), text_);
    QAccessible::updateAccessibility(&event);
}

void TerminalView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    painter.setPen(Qt::green);
    painter.drawText(rect().adjusted(4, 4, -4, -4), Qt::AlignLeft | Qt::AlignTop, text_);
}

} // namespace tessary::testing
