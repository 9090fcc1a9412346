#include "Onboarding/TryItSayBox.h"

#include "Components/KitPaint.h"
#include "Theme/FittedText.h"
#include "Theme/Theme.h"
#include "Theme/Typography.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace tessary {

TryItSayBox::TryItSayBox(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(QString::fromUtf8(sentence));
}

QFont TryItSayBox::fullFont()
{
    return Typography::font(Typography::Family::inter, pointSize, Typography::heavy, 0.35);
}

double TryItSayBox::textWidth() const
{
    return width() - 2.0 * horizontalPadding;
}

QFont TryItSayBox::shownFont() const
{
    return FittedText::fit(QString::fromUtf8(sentence), fullFont(), textWidth(), minimumScale).font;
}

QString TryItSayBox::shownText() const
{
    return FittedText::fit(QString::fromUtf8(sentence), fullFont(), textWidth(), minimumScale).text;
}

QSize TryItSayBox::sizeHint() const
{
    QFontMetricsF metrics(fullFont());
    return { static_cast<int>(std::ceil(metrics.horizontalAdvance(QString::fromUtf8(sentence))))
            + 2 * horizontalPadding,
        static_cast<int>(std::ceil(metrics.height())) + 2 * verticalPadding };
}

QSize TryItSayBox::minimumSizeHint() const
{
    return { 2 * horizontalPadding, sizeHint().height() };
}

void TryItSayBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    KitPaint::plaque(painter, QRectF(rect()), radius, Theme::alt(), Theme::ink(), borderWidth);
    const FittedText fitted
        = FittedText::fit(QString::fromUtf8(sentence), fullFont(), textWidth(), minimumScale);
    painter.setFont(fitted.font);
    painter.setPen(Theme::ink());
    painter.drawText(
        rect().adjusted(horizontalPadding, 0, -horizontalPadding, 0), Qt::AlignCenter, fitted.text);
}

} // namespace tessary
