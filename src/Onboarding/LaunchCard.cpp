#include "Onboarding/LaunchCard.h"

#include "Components/KitPaint.h"
#include "Theme/HardShadow.h"
#include "Theme/Theme.h"

#include <QPainter>
#include <QVBoxLayout>

namespace tessary {

LaunchCard::LaunchCard(int inset, bool raised, QWidget* content, QWidget* parent)
    : KitContainer(parent)
    , raised_(raised)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(inset, inset, inset, inset);
    layout->setSpacing(0);
    layout->addWidget(content);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

QRectF LaunchCard::decorationRect() const
{
    return QRectF(rect()).adjusted(0, 0, shadowOffset(), shadowOffset());
}

void LaunchCard::paintDecoration(QPainter& painter) const
{
    if (raised_) {
        HardShadow::uniform(raisedOffset, Theme::ink(), radius).paint(painter, QRectF(rect()));
    }
}

void LaunchCard::paintBackground(QPainter& painter)
{
    KitPaint::fill(painter, QRectF(rect()), radius, Theme::card());
}

void LaunchCard::paintEvent(QPaintEvent* event)
{
    KitContainer::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    KitPaint::outline(painter, QRectF(rect()), radius, Theme::ink(), borderWidth);
}

} // namespace tessary
