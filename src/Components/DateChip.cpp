#include "Components/DateChip.h"

#include "Components/KitChipText.h"
#include "Components/KitPaint.h"
#include "Theme/HardShadow.h"
#include "Theme/Theme.h"
#include "Theme/ThemeMetrics.h"
#include "Theme/Typography.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace tessary {

namespace {

QFont dateChipFont()
{
    return Typography::font(Typography::Family::inter, 9, Typography::bold);
}

} // namespace

DateChip::DateChip(QString text, QWidget* parent)
    : QWidget(parent)
    , text_(std::move(text))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize DateChip::sizeHint() const
{
    return KitChipText::paddedSize(text_, dateChipFont(), 11, 2.5);
}

QRectF DateChip::decorationRect() const
{
    return QRectF(rect()).adjusted(0, 0, shadowOffset, shadowOffset);
}

void DateChip::paintDecoration(QPainter& painter) const
{
    QRectF frame(rect());
    HardShadow::uniform(shadowOffset, Theme::ink(), KitPaint::capsuleRadius(frame)).paint(painter, frame);
}

void DateChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QRectF frame(rect());
    KitPaint::plaque(painter, frame, KitPaint::capsuleRadius(frame), Theme::chipTint(), Theme::ink(), 1.5);
    KitChipText::paint(painter, frame, text_, dateChipFont(), Theme::ink());
}

} // namespace tessary
