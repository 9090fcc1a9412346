#include "Pages/CleanupOffChip.h"

#include "Components/KitAnimated.h"
#include "Components/KitPaint.h"
#include "Theme/HardShadow.h"
#include "Theme/Theme.h"
#include "Theme/Typography.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace tessary {

namespace {

constexpr double cleanupChipPadV = 2.5;
constexpr double cleanupChipPadH = 11;
constexpr double cleanupChipGap = 6;

QFont cleanupChipWordFont()
{
    return Typography::font(Typography::Family::inter, 9, Typography::bold);
}

QFont cleanupChipArrowFont()
{
    return Typography::font(Typography::Family::inter, 11, Typography::bold);
}

const QString& cleanupChipWord()
{
    static const QString word = QStringLiteral("CLEANUP OFF");
    return word;
}

const QString& cleanupChipArrow()
{
    static const QString arrow = QStringLiteral("\u203A");
    return arrow;
}

} // namespace

CleanupOffChip::CleanupOffChip(FrameTicker& ticker, std::function<void()> open, QWidget* parent)
    : QAbstractButton(parent)
    , hover_(ticker, 0)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(QStringLiteral("Cleanup is off \u2014 open Style settings"));
    setToolTip(QStringLiteral(
        "Dictations are typed out raw \u2014 no cleanup model runs. Click to change this in Style."));
    if (open) {
        connect(this, &QAbstractButton::clicked, this, [open = std::move(open)] { open(); });
    }
    KitAnimated::repaintOnFrames(ticker, this, [this] {
        if (hover_.isAnimating()) {
            update();
        }
    });
}

QSize CleanupOffChip::sizeHint() const
{
    QFontMetricsF word(cleanupChipWordFont());
    QFontMetricsF arrow(cleanupChipArrowFont());
    double width = word.horizontalAdvance(cleanupChipWord()) + cleanupChipGap
        + arrow.horizontalAdvance(cleanupChipArrow()) + 2 * cleanupChipPadH;
    double height = std::max(word.height(), arrow.height()) + 2 * cleanupChipPadV;
    return { static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height)) };
}

QRectF CleanupOffChip::decorationRect() const
{
    return QRectF(rect()).adjusted(0, 0, shadowOffset, shadowOffset);
}

void CleanupOffChip::paintDecoration(QPainter& painter) const
{
    QRectF frame(rect());
    HardShadow::uniform(shadowOffset, Theme::ink(), KitPaint::capsuleRadius(frame)).paint(painter, frame);
}

void CleanupOffChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QRectF frame(rect());
    QColor fill = KitPaint::mix(Theme::chipTint(), Theme::yellow(), hover_.value());
    KitPaint::plaque(painter, frame, KitPaint::capsuleRadius(frame), fill, Theme::ink(), 1.5);
    QFontMetricsF word(cleanupChipWordFont());
    QFontMetricsF arrow(cleanupChipArrowFont());
    double x = cleanupChipPadH;
    double centre = frame.height() / 2;
    painter.setPen(Theme::ink());
    painter.setFont(cleanupChipWordFont());
    painter.drawText(QPointF(x, centre + (word.ascent() - word.descent()) / 2), cleanupChipWord());
    x += word.horizontalAdvance(cleanupChipWord()) + cleanupChipGap;
    painter.setFont(cleanupChipArrowFont());
    painter.drawText(QPointF(x, centre + (arrow.ascent() - arrow.descent()) / 2), cleanupChipArrow());
}

void CleanupOffChip::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    hoverTo(true);
}

void CleanupOffChip::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    hoverTo(false);
}

bool CleanupOffChip::hitButton(const QPoint& position) const
{
    QRectF frame(rect());
    QPainterPath capsule;
    double radius = KitPaint::capsuleRadius(frame);
    capsule.addRoundedRect(frame, radius, radius);
    return capsule.contains(QPointF(position));
}

void CleanupOffChip::hoverTo(bool hovering)
{
    if (hovering == hovering_) {
        return;
    }
    hovering_ = hovering;
    hover_.animateTo(hovering ? 1.0 : 0.0, Theme::hover());
    update();
}

} // namespace tessary
