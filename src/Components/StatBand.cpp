#include "Components/StatBand.h"

#include "Components/DashedVLine.h"
#include "Components/KitPaint.h"
#include "Theme/ContinuousRoundedRect.h"
#include "Theme/FittedText.h"
#include "Theme/HardShadow.h"
#include "Theme/Theme.h"
#include "Theme/ThemeMetrics.h"
#include "Theme/Typography.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace tessary {

namespace {

QFont statValueFont()
{
    return Typography::font(Typography::Family::bricolage, 27, Typography::heavy, 0.8);
}

QFont statLabelFont()
{
    return Typography::font(Typography::Family::inter, 9, Typography::bold);
}

double statValueHeight()
{
    return QFontMetricsF(statValueFont()).height();
}

double statLabelHeight()
{
    return QFontMetricsF(statLabelFont()).height();
}

} // namespace

StatBand::StatBand(std::vector<StatCell> stats, QWidget* parent)
    : QWidget(parent)
    , stats_(std::move(stats))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize StatBand::sizeHint() const
{
    using M = Theme::Metrics;
    double cellHeight = 2 * M::statPadV + statValueHeight() + statLabelHeight();
    double width = 0;
    for (const StatCell& cell : stats_) {
        width += 2 * M::statPadH + QFontMetricsF(statValueFont()).horizontalAdvance(cell.value);
    }
    return { static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(cellHeight + Theme::s16)) };
}

QSize StatBand::minimumSizeHint() const
{
    return { 0, sizeHint().height() };
}

QRectF StatBand::bandRect() const
{
    return QRectF(0, 0, width(), height() - Theme::s16);
}

QRectF StatBand::cellRect(int index) const
{
    QRectF band = bandRect();
    double cellWidth = stats_.empty() ? band.width() : band.width() / static_cast<double>(stats_.size());
    return { band.left() + index * cellWidth, band.top(), cellWidth, band.height() };
}

std::vector<QRectF> StatBand::dashFrames() const
{
    std::vector<QRectF> frames;
    for (int i = 0; i + 1 < static_cast<int>(stats_.size()); ++i) {
        QRectF cell = cellRect(i);
        frames.emplace_back(cell.right() - dashWidth, cell.top(), dashWidth, cell.height());
    }
    return frames;
}

QRectF StatBand::valueRect(int index) const
{
    using M = Theme::Metrics;
    QRectF cell = cellRect(index).adjusted(M::statPadH, M::statPadV, -M::statPadH, -M::statPadV);
    return { cell.left(), cell.top(), cell.width(), statValueHeight() };
}

QRectF StatBand::labelRect(int index) const
{
    QRectF value = valueRect(index);
    return { value.left(), value.bottom(), value.width(), statLabelHeight() };
}

QRectF StatBand::highlightRect(int index) const
{
    QRectF value = valueRect(index);
    FittedText fitted
        = FittedText::fit(stats_[index].value, statValueFont(), value.width(), valueMinimumScale);
    double textWidth = QFontMetricsF(fitted.font).horizontalAdvance(fitted.text);
    return { value.left() - 8, value.top() - 1, textWidth + 16, value.height() + 2 };
}

QRectF StatBand::decorationRect() const
{
    return bandRect().adjusted(0, 0, Theme::Metrics::btnShadow, Theme::Metrics::btnShadow);
}

void StatBand::paintDecoration(QPainter& painter) const
{
    HardShadow::uniform(Theme::Metrics::btnShadow, Theme::line(), Theme::Metrics::cardRadius)
        .paint(painter, bandRect());
}

void StatBand::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QRectF band = bandRect();
    painter.save();
    painter.setClipPath(ContinuousRoundedRect { band, Theme::Metrics::cardRadius }.path(), Qt::IntersectClip);
    painter.fillRect(band, Theme::card());
    for (int i = 0; i < static_cast<int>(stats_.size()); ++i) {
        const StatCell& cell = stats_[i];
        QRectF value = valueRect(i);
        if (cell.highlighted) {
            KitPaint::plaque(painter, highlightRect(i), 8, Theme::yellow(), Theme::ink(), 1.5);
        }
        FittedText fittedValue
            = FittedText::fit(cell.value, statValueFont(), value.width(), valueMinimumScale);
        painter.setFont(fittedValue.font);
        painter.setPen(Theme::ink());
        painter.drawText(value, Qt::AlignLeft | Qt::AlignVCenter, fittedValue.text);
        QRectF label = labelRect(i);
        FittedText fittedLabel
            = FittedText::fit(cell.label, statLabelFont(), label.width(), valueMinimumScale);
        painter.setFont(fittedLabel.font);
        painter.setPen(Theme::muted());
        painter.drawText(label, Qt::AlignLeft | Qt::AlignVCenter, fittedLabel.text);
    }
    for (const QRectF& dash : dashFrames()) {
        DashedVLine { Theme::line() }.paint(painter, dash);
    }
    painter.restore();
    KitPaint::outline(painter, band, Theme::Metrics::cardRadius, Theme::ink(), 2);
}

} // namespace tessary
