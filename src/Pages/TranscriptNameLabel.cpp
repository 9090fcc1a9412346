#include "Pages/TranscriptNameLabel.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace tessary {

TranscriptNameLabel::TranscriptNameLabel(QString text, QFont font, QColor color, QWidget* parent)
    : QWidget(parent)
    , text_(std::move(text))
    , font_(std::move(font))
    , color_(std::move(color))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void TranscriptNameLabel::setText(QString text)
{
    if (text == text_) {
        return;
    }
    text_ = std::move(text);
    updateGeometry();
    update();
}

QString TranscriptNameLabel::shownText() const
{
    return QFontMetricsF(font_).elidedText(text_, Qt::ElideMiddle, width());
}

QSize TranscriptNameLabel::sizeHint() const
{
    QFontMetricsF metrics(font_);
    return { static_cast<int>(std::ceil(metrics.horizontalAdvance(text_))),
        static_cast<int>(std::ceil(metrics.height())) };
}

QSize TranscriptNameLabel::minimumSizeHint() const
{
    return { 0, sizeHint().height() };
}

void TranscriptNameLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font_);
    painter.setPen(color_);
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shownText());
}

} // namespace tessary
