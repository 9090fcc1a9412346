#include "Pages/DoneChip.h"

#include "Components/KitPaint.h"
#include "Theme/Theme.h"
#include "Theme/Typography.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace tessary {

namespace {

QFont doneChipFont()
{
    return Typography::font(Typography::Family::inter, 9, Typography::bold);
}

const QString& doneChipGlyph()
{
    static const QString glyph = QStringLiteral("✓");
    return glyph;
}

} // namespace

DoneChip::DoneChip(QWidget* parent)
    : QWidget(parent)
{
    setFixedSize(sizeHint());
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize DoneChip::sizeHint() const
{
    QFontMetricsF metrics(doneChipFont());
    return { static_cast<int>(std::ceil(metrics.horizontalAdvance(doneChipGlyph()) + 16)),
        static_cast<int>(std::ceil(metrics.height() + 3)) };
}

void DoneChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QRectF bounds(rect());
    KitPaint::outline(painter, bounds, KitPaint::capsuleRadius(bounds), Theme::ok(), 1.5);
    painter.setFont(doneChipFont());
    painter.setPen(Theme::ok());
    painter.drawText(bounds, Qt::AlignCenter, doneChipGlyph());
}

} // namespace tessary
