#include "Components/SegmentButton.h"

#include "Theme/ThemeMetrics.h"
#include "Theme/Typography.h"

#include <QFontMetricsF>

#include <cmath>

namespace tessary {

QFont SegmentButton::font()
{
    return Typography::font(Typography::Family::inter, 11.5, Typography::bold, 0.2);
}

SegmentButton::SegmentButton(const QString& text, QWidget* parent)
    : QAbstractButton(parent)
{
    setText(text);
    setFocusPolicy(Qt::TabFocus);
}

QSize SegmentButton::sizeHint() const
{
    QFontMetricsF metrics(font());
    return { static_cast<int>(std::ceil(metrics.horizontalAdvance(text()) + 2 * Theme::Metrics::segPadH)),
        static_cast<int>(std::ceil(metrics.height() + 2 * Theme::Metrics::segPadV)) };
}

void SegmentButton::paintEvent(QPaintEvent*)
{
    // Painted by its SegControl, which also draws the outline over all segments.
}

} // namespace tessary
