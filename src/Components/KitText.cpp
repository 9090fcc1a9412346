#include "Components/KitText.h"

#include "Theme/FittedText.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace tessary {

namespace {

constexpr int kitTextUnbounded = 1 << 20;

int kitTextCeil(double value)
{
    return static_cast<int>(std::ceil(value - 1e-6));
}

} // namespace

KitText::KitText(QString text, QFont font, QColor color, Lines lines, double minimumScale, QWidget* parent)
    : QWidget(parent)
    , text_(std::move(text))
    , font_(std::move(font))
    , color_(std::move(color))
    , lines_(lines)
    , minimumScale_(minimumScale)
{
    // A wrapping text must be free to take the height its width asks for.
    QSizePolicy policy(
        QSizePolicy::Preferred, lines_ == Lines::wrap ? QSizePolicy::Preferred : QSizePolicy::Fixed);
    policy.setHeightForWidth(lines_ == Lines::wrap);
    setSizePolicy(policy);
}

void KitText::setText(QString text)
{
    if (text == text_) {
        return;
    }
    text_ = std::move(text);
    updateGeometry();
    update();
}

void KitText::setColor(QColor color)
{
    color_ = std::move(color);
    update();
}

int KitText::lineHeight() const
{
    return kitTextCeil(QFontMetricsF(font_).height());
}

QSize KitText::sizeHint() const
{
    return { kitTextCeil(QFontMetricsF(font_).horizontalAdvance(text_)), lineHeight() };
}

QSize KitText::minimumSizeHint() const
{
    if (lines_ == Lines::wrap || minimumScale_ < 1) {
        return { 0, lineHeight() };
    }
    return sizeHint();
}

int KitText::heightForWidth(int width) const
{
    if (lines_ == Lines::one) {
        return lineHeight();
    }
    QRectF bounds = QFontMetricsF(font_).boundingRect(
        QRectF(0, 0, std::max(width, 1), kitTextUnbounded), Qt::TextWordWrap | Qt::AlignLeft, text_);
    return std::max(lineHeight(), kitTextCeil(bounds.height()));
}

QFont KitText::shownFont() const
{
    if (lines_ == Lines::wrap) {
        return font_;
    }
    return FittedText::fit(text_, font_, width(), minimumScale_).font;
}

QString KitText::shownText() const
{
    if (lines_ == Lines::wrap) {
        return text_;
    }
    return FittedText::fit(text_, font_, width(), minimumScale_).text;
}

void KitText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(color_);
    if (lines_ == Lines::wrap) {
        painter.setFont(font_);
        painter.drawText(QRectF(rect()), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text_);
        return;
    }
    FittedText fitted = FittedText::fit(text_, font_, width(), minimumScale_);
    painter.setFont(fitted.font);
    painter.drawText(QRectF(rect()), Qt::AlignLeft | Qt::AlignVCenter, fitted.text);
}

} // namespace tessary
