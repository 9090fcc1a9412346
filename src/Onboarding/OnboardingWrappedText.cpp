#include "Onboarding/OnboardingWrappedText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace tessary {

OnboardingWrappedText::OnboardingWrappedText(QString text, Look look, QWidget* parent)
    : QWidget(parent)
    , text_(std::move(text))
    , look_(std::move(look))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void OnboardingWrappedText::setText(QString text)
{
    if (text == text_) {
        return;
    }
    text_ = std::move(text);
    updateGeometry();
    update();
}

void OnboardingWrappedText::setColor(QColor color)
{
    look_.color = std::move(color);
    update();
}

double OnboardingWrappedText::layOut(QTextLayout& layout, double width) const
{
    layout.setText(text_);
    layout.setFont(look_.font);
    QTextOption option(look_.centered ? Qt::AlignHCenter : Qt::AlignLeft);
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0;
    int count = 0;
    // Past the limit no line is made: the rest of the text stays unlaid.
    while (look_.maxLines == 0 || count < look_.maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) {
            break;
        }
        line.setLineWidth(std::max(width, 1.0));
        if (count > 0) {
            y += look_.lineSpacing;
        }
        line.setPosition(QPointF(0, y));
        y += line.height();
        ++count;
    }
    layout.endLayout();
    return count == 0 ? QFontMetricsF(look_.font).height() : y;
}

int OnboardingWrappedText::lineCount(int width) const
{
    QTextLayout layout;
    layOut(layout, width);
    return layout.lineCount();
}

QSize OnboardingWrappedText::sizeHint() const
{
    QFontMetricsF metrics(look_.font);
    return { static_cast<int>(std::ceil(metrics.horizontalAdvance(text_))),
        static_cast<int>(std::ceil(metrics.height())) };
}

QSize OnboardingWrappedText::minimumSizeHint() const
{
    return { 0, static_cast<int>(std::ceil(QFontMetricsF(look_.font).height())) };
}

int OnboardingWrappedText::heightForWidth(int width) const
{
    QTextLayout layout;
    return static_cast<int>(std::ceil(layOut(layout, width)));
}

void OnboardingWrappedText::paintEvent(QPaintEvent*)
{
    QTextLayout layout;
    layOut(layout, width());
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(look_.color);
    painter.setFont(look_.font);
    QFontMetricsF metrics(look_.font);
    for (int i = 0; i < layout.lineCount(); ++i) {
        QTextLine line = layout.lineAt(i);
        const bool cut = i + 1 == layout.lineCount() && line.textStart() + line.textLength() < text_.size();
        if (!cut) {
            line.draw(&painter, QPointF());
            continue;
        }
        const QString rest = text_.mid(line.textStart()).simplified();
        const QString shown = metrics.elidedText(rest, Qt::ElideRight, width());
        const QRectF box(0, line.y(), width(), line.height());
        painter.drawText(box, (look_.centered ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop, shown);
    }
}

} // namespace tessary
