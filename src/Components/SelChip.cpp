#include "Components/SelChip.h"

#include "Components/KitPaint.h"
#include "Components/KitText.h"
#include "Theme/HardShadow.h"
#include "Theme/Theme.h"
#include "Theme/ThemeMetrics.h"
#include "Theme/Typography.h"

#include <QHBoxLayout>
#include <QPainter>

namespace tessary {

SelChip::SelChip(std::function<void()> action, std::vector<QWidget*> content, QWidget* parent)
    : QAbstractButton(parent)
    , layout_(new QHBoxLayout(this))
{
    using M = Theme::Metrics;
    layout_->setContentsMargins(static_cast<int>(M::selchipPadH), static_cast<int>(M::selchipPadV),
        static_cast<int>(M::selchipPadH), static_cast<int>(M::selchipPadV));
    layout_->setSpacing(static_cast<int>(M::selchipGap));
    for (QWidget* widget : content) {
        layout_->addWidget(widget, 0, Qt::AlignVCenter);
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
    if (action) {
        connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
    }
}

QWidget* SelChip::text(const QString& text)
{
    auto* label = new KitText(
        text, Typography::font(Typography::Family::inter, 12.5, Typography::bold, 0.2), Theme::ink());
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

QSize SelChip::sizeHint() const
{
    return layout_->sizeHint();
}

QRectF SelChip::decorationRect() const
{
    return QRectF(rect()).adjusted(0, 0, Theme::Metrics::selchipShadow, Theme::Metrics::selchipShadow);
}

void SelChip::paintDecoration(QPainter& painter) const
{
    HardShadow::uniform(Theme::Metrics::selchipShadow, Theme::line(), Theme::Metrics::selchipRadius)
        .paint(painter, QRectF(rect()));
}

void SelChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    KitPaint::plaque(
        painter, QRectF(rect()), Theme::Metrics::selchipRadius, Theme::card(), Theme::ink(), 1.5);
}

} // namespace tessary
