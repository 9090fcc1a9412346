#include "Components/KbdChip.h"

#include "Components/KitChipText.h"
#include "Components/KitPaint.h"
#include "Components/UnevenKbdBorder.h"
#include "Theme/Theme.h"
#include "Theme/ThemeMetrics.h"
#include "Theme/Typography.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace tessary {

namespace {

QFont kbdChipFont()
{
    return Typography::font(Typography::Family::inter, 10.5, Typography::bold);
}

} // namespace

KbdChip::KbdChip(QString text, QWidget* parent)
    : QWidget(parent)
    , text_(std::move(text))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize KbdChip::sizeHint() const
{
    return KitChipText::paddedSize(text_, kbdChipFont(), Theme::Metrics::kbdPadH, Theme::Metrics::kbdPadV);
}

void KbdChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QRectF frame(rect());
    KitPaint::fill(painter, frame, Theme::Metrics::kbdRadius, Theme::yellow());
    UnevenKbdBorder::paint(painter, frame);
    KitChipText::paint(painter, frame, text_, kbdChipFont(), Theme::ink());
}

} // namespace tessary
