#include "Pages/LibraryRowDivider.h"

#include "Theme/Theme.h"

#include <QPainter>
#include <QWidget>

namespace tessary {

void LibraryRowDivider::paint(QPainter& painter, const QWidget& row)
{
    painter.fillRect(QRectF(0, row.height() - height, row.width(), height), Theme::line());
}

} // namespace tessary
