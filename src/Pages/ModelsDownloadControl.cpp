#include "Pages/ModelsDownloadControl.h"

#include "Components/KitChipText.h"
#include "Components/KitPaint.h"
#include "Theme/Theme.h"
#include "Theme/Typography.h"

#include <QPainter>

namespace tessary {

namespace {

QFont downloadControlFont()
{
    return Typography::font(Typography::Family::inter, 10, 600);
}

} // namespace

ModelsDownloadControl::ModelsDownloadControl(const QString& title, QWidget* parent)
    : QAbstractButton(parent)
{
    setText(title);
    setAccessibleName(title + " download");
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize ModelsDownloadControl::sizeHint() const
{
    return KitChipText::paddedSize(text(), downloadControlFont(), 10, 5);
}

void ModelsDownloadControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) {
        painter.setOpacity(0.45);
    }
    QRectF frame(rect());
    KitPaint::plaque(painter, frame, KitPaint::capsuleRadius(frame), Theme::card(), Theme::ink(), 1.5);
    KitChipText::paint(painter, frame, text(), downloadControlFont(), Theme::ink());
}

} // namespace tessary
