#include "Onboarding/FnKeycap.h"

#include "Theme/FittedText.h"
#include "Theme/Symbol.h"
#include "Theme/Theme.h"
#include "Theme/WMIconView.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace tessary {

namespace {

QFont fnKeycapFont(const FnKeycap::Metrics& metrics)
{
    QFont font(QStringLiteral("Inter"));
    font.setPointSizeF(metrics.labelPointSize);
    font.setBold(metrics.labelBold);
    return font;
}

} // namespace

FnKeycap::FnKeycap(Look look, QWidget* parent)
    : QWidget(parent)
    , look_(std::move(look))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(look_.label);
}

void FnKeycap::setFill(const QColor& fill)
{
    if (look_.fill != fill) {
        look_.fill = fill;
        update();
    }
}

FnKeycap::Metrics FnKeycap::metrics(double size, bool withSymbol)
{
    const double s = size / reference;
    return { withSymbol ? 11 * s : 16 * s, !withSymbol, 12 * s, 8 * s, 4 * s, 6 * s, 14 * s, 8 * s, 7 * s };
}

double FnKeycap::labelWidth() const
{
    const Metrics m = metrics(look_.size, look_.symbol.has_value());
    return keyWidth() - m.leadingInset - m.trailingInset;
}

QFont FnKeycap::shownLabelFont() const
{
    const Metrics m = metrics(look_.size, look_.symbol.has_value());
    return FittedText::fit(look_.label, fnKeycapFont(m), labelWidth(), minimumLabelScale).font;
}

QString FnKeycap::shownLabel() const
{
    const Metrics m = metrics(look_.size, look_.symbol.has_value());
    return FittedText::fit(look_.label, fnKeycapFont(m), labelWidth(), minimumLabelScale).text;
}

QSize FnKeycap::sizeHint() const
{
    return QSize(int(std::ceil(keyWidth())), int(std::ceil(look_.size + look_.drop)));
}

void FnKeycap::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Metrics m = metrics(look_.size, look_.symbol.has_value());
    const QRectF face(0, 0, keyWidth(), look_.size);

    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::ink());
    painter.drawRoundedRect(face.translated(0, look_.drop), m.cornerRadius, m.cornerRadius);
    painter.setBrush(look_.fill);
    painter.drawRoundedRect(face, m.cornerRadius, m.cornerRadius);
    const double inset = borderWidth / 2;
    painter.setPen(QPen(Theme::ink(), borderWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(
        face.adjusted(inset, inset, -inset, -inset), m.cornerRadius - inset, m.cornerRadius - inset);

    const FittedText fitted = FittedText::fit(look_.label, fnKeycapFont(m), labelWidth(), minimumLabelScale);
    painter.setFont(fitted.font);
    painter.setPen(Theme::ink());
    const QRectF labelArea(m.leadingInset, 0, labelWidth(), look_.size - m.bottomInset);
    painter.drawText(labelArea, Qt::AlignLeft | Qt::AlignBottom, fitted.text);

    if (look_.symbol) {
        if (const WMIcon* icon = Symbol::named(look_.symbol->toStdString())) {
            const double side = m.symbolPointSize;
            WMIconView { *icon, side, Theme::ink() }.paint(
                painter, QPointF(keyWidth() - m.symbolTrailingInset - side, m.symbolTopInset));
        }
    }
}

} // namespace tessary
