#include "Onboarding/LaunchTipTextBlock.h"

#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace tessary {

namespace {

// Lays one paragraph out in lines `width` wide, `spacing` apart, from `top`; returns where the next line
// goes. An empty paragraph still takes a line.
double layOut(QTextLayout& layout, double width, double spacing, double top)
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = top;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height() + spacing;
    }
    layout.endLayout();
    return y;
}

} // namespace

double LaunchTipTextBlock::height(double width) const
{
    double y = 0;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font);
        y = layOut(layout, width, lineSpacing, y);
    }
    return std::max(y - lineSpacing, 0.0);
}

void LaunchTipTextBlock::paint(QPainter& painter, const QRectF& area) const
{
    painter.save();
    painter.setPen(color);
    double y = 0;
    int start = 0;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font);
        y = layOut(layout, area.width(), lineSpacing, y);
        QList<QTextLayout::FormatRange> selection;
        // The line break counts as one selected character of its paragraph.
        const int length = std::min(highlighted - start, static_cast<int>(paragraph.size()));
        if (length > 0) {
            QTextLayout::FormatRange range;
            range.start = 0;
            range.length = length;
            range.format.setBackground(highlight);
            selection.append(range);
        }
        layout.draw(&painter, area.topLeft(), selection);
        start += static_cast<int>(paragraph.size()) + 1;
    }
    painter.restore();
}

} // namespace tessary
