#include "Components/ActiveTag.h"
#include "Components/DateChip.h"
#include "Components/KbdChip.h"
#include "Components/KitPaint.h"
#include "Components/UnevenKbdBorder.h"
#include "Theme/HardShadow.h"
#include "Theme/Theme.h"
#include "Theme/ThemeMetrics.h"
#include "Theme/Typography.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace tessary {

namespace {

using ChipFamily = Typography::Family;

QFont dateChipFont()
{
    return Typography::font(ChipFamily::inter, 9, Typography::bold);
}

QFont activeTagFont()
{
    return Typography::font(ChipFamily::inter, 10, Typography::bold);
}

QFont kbdChipFont()
{
    return Typography::font(ChipFamily::inter, 10.5, Typography::bold);
}

QSize paddedTextSize(const QString& text, const QFont& font, double padH, double padV)
{
    QFontMetricsF metrics(font);
    return { static_cast<int>(std::ceil(metrics.horizontalAdvance(text) + 2 * padH)),
        static_cast<int>(std::ceil(metrics.height() + 2 * padV)) };
}

void paintChipText(
    QPainter& painter, const QRectF& area, const QString& text, const QFont& font, const QColor& color)
{
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(area, Qt::AlignCenter, text);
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
    return paddedTextSize(text_, dateChipFont(), 11, 2.5);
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
    paintChipText(painter, frame, text_, dateChipFont(), Theme::ink());
}

ActiveTag::ActiveTag(QString text, QWidget* parent)
    : QWidget(parent)
    , text_(std::move(text))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize ActiveTag::sizeHint() const
{
    return paddedTextSize(text_, activeTagFont(), 9, 2);
}

void ActiveTag::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QRectF frame(rect());
    KitPaint::plaque(painter, frame, KitPaint::capsuleRadius(frame), Theme::ok(), Theme::ink(), 1.5);
    paintChipText(painter, frame, text_, activeTagFont(), Theme::onAccent());
}

KbdChip::KbdChip(QString text, QWidget* parent)
    : QWidget(parent)
    , text_(std::move(text))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize KbdChip::sizeHint() const
{
    return paddedTextSize(text_, kbdChipFont(), Theme::Metrics::kbdPadH, Theme::Metrics::kbdPadV);
}

void KbdChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QRectF frame(rect());
    KitPaint::fill(painter, frame, Theme::Metrics::kbdRadius, Theme::yellow());
    UnevenKbdBorder::paint(painter, frame);
    paintChipText(painter, frame, text_, kbdChipFont(), Theme::ink());
}

void UnevenKbdBorder::paint(QPainter& painter, const QRectF& cap)
{
    const double radius = Theme::Metrics::kbdRadius;
    const double bottom = Theme::Metrics::kbdBorderBottom;
    KitPaint::outline(painter, cap, radius, Theme::ink(), 1.5);
    painter.save();
    painter.setClipRect(
        QRectF(cap.left(), cap.bottom() - (bottom + 1), cap.width(), bottom + 1), Qt::IntersectClip);
    KitPaint::outline(painter, cap, radius, Theme::ink(), bottom);
    painter.restore();
}

} // namespace tessary
