#include "Components/ActiveTag.h"

#include "Components/KitChipText.h"
#include "Components/KitPaint.h"
#include "Theme/Theme.h"
#include "Theme/ThemeMetrics.h"
#include "Theme/Typography.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace tessary {

namespace {

QFont activeTagFont()
{
    return Typography::font(Typography::Family::inter, 10, Typography::bold);
}

} // namespace

ActiveTag::ActiveTag(QString text, QWidget* parent)
    : QWidget(parent)
    , text_(std::move(text))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize ActiveTag::sizeHint() const
{
    return KitChipText::paddedSize(text_, activeTagFont(), 9, 2);
}

void ActiveTag::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QRectF frame(rect());
    KitPaint::plaque(painter, frame, KitPaint::capsuleRadius(frame), Theme::ok(), Theme::ink(), 1.5);
    KitChipText::paint(painter, frame, text_, activeTagFont(), Theme::onAccent());
}

} // namespace tessary
