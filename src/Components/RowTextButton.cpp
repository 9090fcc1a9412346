#include "Components/RowTextButton.h"

#include "Theme/Theme.h"
#include "Theme/ThemeMetrics.h"
#include "Theme/Typography.h"

#include <QFontMetricsF>
#include <QPainter>

namespace tessary {

RowTextButton::RowTextButton(FrameTicker& ticker, const QString& glyph, const QString& accessibilityLabel,
    const QString& help, std::function<void()> action, QWidget* parent)
    : RowActionChrome(ticker, Theme::Metrics::iconBtn, Theme::hover(), std::move(action), parent)
    , glyph_(glyph)
{
    setAccessibleName(accessibilityLabel);
    setToolTip(help);
}

QFont RowTextButton::glyphFont()
{
    return Typography::font(Typography::Family::inter, 13, Typography::bold, 0.2);
}

double RowTextButton::labelWidth() const
{
    return QFontMetricsF(glyphFont()).horizontalAdvance(glyph_);
}

void RowTextButton::paintLabel(QPainter& painter, const QRectF& plaque, const QColor& color) const
{
    painter.save();
    painter.setFont(glyphFont());
    painter.setPen(color);
    painter.drawText(plaque, Qt::AlignCenter, glyph_);
    painter.restore();
}

} // namespace tessary
