#include "Components/WarmingTag.h"

#include "Components/KitText.h"
#include "Components/MiniSpinner.h"
#include "Components/QuietCapsule.h"
#include "Theme/Theme.h"
#include "Theme/Typography.h"

#include <QHBoxLayout>
#include <QPainter>

namespace tessary {

namespace {

// The platform's mini spinner at 0.8 of its size, in an 11-pixel square.
constexpr double warmingSpinnerSide = 11;

} // namespace

WarmingTag::WarmingTag(FrameTicker& ticker, QWidget* parent)
    : QWidget(parent)
    , spinner_(new MiniSpinner(ticker, warmingSpinnerSide))
    , label_(new KitText(QString::fromUtf8(text),
          Typography::font(Typography::Family::inter, 8.5, Typography::bold), Theme::muted()))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(QuietCapsule::padding());
    layout->setSpacing(5);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(spinner_, 0, Qt::AlignVCenter);
    layout->addWidget(label_, 0, Qt::AlignVCenter);
    label_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void WarmingTag::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QuietCapsule::paint(painter, QRectF(rect()));
}

} // namespace tessary
