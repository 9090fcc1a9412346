#include "Onboarding/OnboardingBadge.h"

#include "Components/KitPaint.h"
#include "Theme/HardShadow.h"
#include "Theme/Theme.h"
#include "Theme/Typography.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace tessary {

OnboardingBadge::Look OnboardingBadge::requiredLook()
{
    return { Typography::font(Typography::Family::inter, 12, 600), Theme::onAccent(), Theme::accent(), 10, 5,
        6.0, 0, 0 };
}

OnboardingBadge::Look OnboardingBadge::grantedLook()
{
    return { Typography::font(Typography::Family::inter, 13.5, Typography::heavy), Theme::onAccent(),
        Theme::accent(), 15, 7, std::nullopt, 2, 2 };
}

OnboardingBadge::OnboardingBadge(const QString& text, Look look, QWidget* parent)
    : QWidget(parent)
    , text_(text)
    , look_(std::move(look))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text_);
}

QSize OnboardingBadge::plaqueSize() const
{
    QFontMetricsF metrics(look_.font);
    return { static_cast<int>(std::ceil(metrics.horizontalAdvance(text_))) + 2 * look_.padH,
        static_cast<int>(std::ceil(metrics.height())) + 2 * look_.padV };
}

QSize OnboardingBadge::sizeHint() const
{
    const int shadow = static_cast<int>(std::ceil(look_.shadow));
    return plaqueSize() + QSize(shadow, shadow);
}

void OnboardingBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF plaque { QPointF(), QSizeF(plaqueSize()) };
    const double radius = look_.radius.value_or(KitPaint::capsuleRadius(plaque));
    if (look_.shadow > 0) {
        HardShadow::uniform(look_.shadow, Theme::ink(), radius).paint(painter, plaque);
    }
    if (look_.outline > 0) {
        KitPaint::plaque(painter, plaque, radius, look_.fill, Theme::ink(), look_.outline);
    } else {
        KitPaint::fill(painter, plaque, radius, look_.fill);
    }
    painter.setFont(look_.font);
    painter.setPen(look_.text);
    painter.drawText(plaque, Qt::AlignCenter, text_);
}

} // namespace tessary
