#include "Components/RawFlipButton.h"

#include "Theme/Theme.h"
#include "Theme/ThemeMetrics.h"
#include "Theme/Typography.h"
#include "Theme/WMIconView.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace tessary {

namespace {

const Animation& flipAnimation()
{
    static const Animation animation = Animation::linear(0.12);
    return animation;
}

} // namespace

RawFlipButton::RawFlipButton(FrameTicker& ticker, Look look, std::function<void()> action, QWidget* parent)
    : RowActionChrome(ticker, std::nullopt, flipAnimation(), std::move(action), parent)
{
    // A button first shown on the raw side starts yellow rather than fading in.
    applyLook(std::move(look), false);
}

void RawFlipButton::setLook(Look look)
{
    applyLook(std::move(look), true);
}

void RawFlipButton::applyLook(Look look, bool animated)
{
    look_ = std::move(look);
    setAccessibleName(accessibilityLabel(look_));
    setToolTip(look_.help);
    setActiveFill(look_.showingRaw ? std::optional<QColor>(Theme::yellow()) : std::nullopt, animated);
    updateGeometry();
    KitDecoration::refresh(*this);
}

QString RawFlipButton::accessibilityLabel(const Look& look)
{
    if (look.voiceOverLabel) {
        return *look.voiceOverLabel;
    }
    if (look.showingRaw) {
        return QStringLiteral("Show the cleaned-up text");
    }
    return QStringLiteral("Show the ") + look.label + QStringLiteral(" version");
}

QFont RawFlipButton::labelFont()
{
    return Typography::font(Typography::Family::inter, 9.5, Typography::bold);
}

double RawFlipButton::labelWidthFor(const Look& look)
{
    double icon = look.icon ? iconSize + spacing : 0;
    return icon + QFontMetricsF(labelFont()).horizontalAdvance(look.label);
}

double RawFlipButton::labelWidth() const
{
    return labelWidthFor(look_);
}

int RawFlipButton::widthFor(const Look& look)
{
    return static_cast<int>(std::ceil(labelWidthFor(look) + 2 * Theme::Metrics::iconBtnPadH));
}

void RawFlipButton::paintLabel(QPainter& painter, const QRectF& plaque, const QColor& color) const
{
    double x = plaque.center().x() - labelWidth() / 2;
    if (look_.icon) {
        WMIconView { *look_.icon, iconSize, color }.paint(painter, { x, plaque.center().y() - iconSize / 2 });
        x += iconSize + spacing;
    }
    painter.save();
    painter.setFont(labelFont());
    painter.setPen(color);
    painter.drawText(QRectF(x, plaque.top(), plaque.right() - x, plaque.height()),
        Qt::AlignLeft | Qt::AlignVCenter, look_.label);
    painter.restore();
}

} // namespace tessary
