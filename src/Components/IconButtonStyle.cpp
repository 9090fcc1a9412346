#include "Components/IconButtonStyle.h"

#include "Components/KitPaint.h"
#include "Theme/Theme.h"
#include "Theme/ThemeMetrics.h"

namespace tessary {

QColor IconButtonStyle::labelColor(double hover)
{
    return KitPaint::mix(Theme::muted(), Theme::ink(), hover);
}

QColor IconButtonStyle::fill(double hover)
{
    return KitPaint::mix(Theme::card(), Theme::alt(), hover);
}

QColor IconButtonStyle::outline(double hover)
{
    return KitPaint::mix(Theme::line(), Theme::muted(), hover);
}

double IconButtonStyle::controlWidth(double labelWidth) const
{
    return width ? *width : labelWidth + 2 * Theme::Metrics::iconBtnPadH;
}

} // namespace tessary
