#include "Pages/TierFailureText.h"

#include "Theme/Theme.h"
#include "Theme/Typography.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace tessary {

namespace {

QFont tierFailureFont()
{
    return Typography::font(Typography::Family::inter, 9, Typography::bold);
}

} // namespace

TierFailureText::TierFailureText(QString message, QWidget* parent)
    : QWidget(parent)
    , message_(std::move(message))
{
    setToolTip(message_);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QStringList TierFailureText::linesAt(double width) const
{
    QTextLayout layout(message_, tierFailureFont());
    layout.beginLayout();
    QStringList lines;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (lines.size() == maximumLines - 1) {
            QString rest = message_.mid(line.textStart()).simplified();
            lines << QFontMetricsF(tierFailureFont()).elidedText(rest, Qt::ElideRight, width);
            break;
        }
        lines << message_.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

QSize TierFailureText::sizeHint() const
{
    QFontMetricsF metrics(tierFailureFont());
    int width
        = std::min(preferredWidth, static_cast<int>(std::ceil(metrics.horizontalAdvance(message_))) + 1);
    return { width, heightForWidth(width) };
}

int TierFailureText::heightForWidth(int width) const
{
    auto lines = linesAt(width);
    return static_cast<int>(std::ceil(QFontMetricsF(tierFailureFont()).lineSpacing() * lines.size()));
}

void TierFailureText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(tierFailureFont());
    painter.setPen(Theme::bad());
    double spacing = QFontMetricsF(tierFailureFont()).lineSpacing();
    double top = 0;
    for (const QString& line : linesAt(width())) {
        painter.drawText(QRectF(0, top, width(), spacing), Qt::AlignLeft | Qt::AlignVCenter, line);
        top += spacing;
    }
}

} // namespace tessary
