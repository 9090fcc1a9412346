#include "Components/ToyButtonStyle.h"

#include "Theme/Theme.h"
#include "Theme/ThemeMetrics.h"
#include "Theme/Typography.h"

namespace tessary {

const QColor& ToyButtonStyle::fill() const
{
    switch (kind) {
    case ToyButtonKind::primary:
        return Theme::accent();
    case ToyButtonKind::lite:
        return Theme::card();
    case ToyButtonKind::danger:
        return Theme::bad();
    case ToyButtonKind::yellow:
        return Theme::yellow();
    }
    return Theme::accent();
}

const QColor& ToyButtonStyle::labelColor() const
{
    switch (kind) {
    case ToyButtonKind::primary:
    case ToyButtonKind::danger:
        return Theme::onAccent();
    case ToyButtonKind::lite:
    case ToyButtonKind::yellow:
        return Theme::ink();
    }
    return Theme::ink();
}

QFont ToyButtonStyle::font()
{
    return Typography::font(Typography::Family::bricolage, 12.5, Typography::bold, 0.2);
}

double ToyButtonStyle::shadowOffset(bool pressed, bool hovering)
{
    if (pressed) {
        return 1.5;
    }
    return hovering ? Theme::Metrics::btnShadowHover : Theme::Metrics::btnShadow;
}

} // namespace tessary
