#include "Components/QuietCapsule.h"

#include "Components/KitPaint.h"
#include "Theme/Theme.h"

#include <QPainter>

namespace tessary {

void QuietCapsule::paint(QPainter& painter, const QRectF& frame)
{
    painter.setRenderHint(QPainter::Antialiasing);
    KitPaint::plaque(painter, frame, KitPaint::capsuleRadius(frame), Theme::alt(), Theme::line(), 1.5);
}

} // namespace tessary
