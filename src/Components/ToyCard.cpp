#include "Components/ToyCard.h"

#include "Components/KitPaint.h"
#include "Theme/HardShadow.h"
#include "Theme/Theme.h"
#include "Theme/ThemeMetrics.h"

#include <QPainter>
#include <QVBoxLayout>

namespace tessary {

QMargins ToyCard::defaultPadding()
{
    using M = Theme::Metrics;
    return { static_cast<int>(M::cardPadH), static_cast<int>(M::cardPadV), static_cast<int>(M::cardPadH),
        static_cast<int>(M::cardPadV) };
}

ToyCard::ToyCard(QMargins padding, int margin, QWidget* parent)
    : KitContainer(parent)
    , layout_(new QVBoxLayout(this))
    , margin_(margin)
{
    layout_->setContentsMargins(padding.left(), padding.top(), padding.right(), padding.bottom() + margin);
    layout_->setSpacing(0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void ToyCard::addContent(QWidget* content)
{
    layout_->addWidget(content);
}

QRectF ToyCard::cardRect() const
{
    return QRectF(0, 0, width(), height() - margin_);
}

QRectF ToyCard::decorationRect() const
{
    return cardRect().adjusted(0, 0, Theme::Metrics::btnShadow, Theme::Metrics::btnShadow);
}

void ToyCard::paintDecoration(QPainter& painter) const
{
    HardShadow::uniform(Theme::Metrics::btnShadow, Theme::line(), Theme::Metrics::cardRadius)
        .paint(painter, cardRect());
}

void ToyCard::paintBackground(QPainter& painter)
{
    KitPaint::fill(painter, cardRect(), Theme::Metrics::cardRadius, Theme::card());
}

void ToyCard::paintEvent(QPaintEvent* event)
{
    KitContainer::paintEvent(event);
    // The outline lies over the children's shadows at the card's edge.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    KitPaint::outline(painter, cardRect(), Theme::Metrics::cardRadius, Theme::ink(), 2);
}

} // namespace tessary
