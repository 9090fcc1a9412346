#include "Components/QuietSticker.h"

#include "Components/KitText.h"
#include "Components/QuietCapsule.h"
#include "Theme/Theme.h"
#include "Theme/Typography.h"

#include <QHBoxLayout>
#include <QPainter>

namespace tessary {

QuietSticker::QuietSticker(QString text, QWidget* parent)
    : QWidget(parent)
    , label_(new KitText(std::move(text), Typography::font(Typography::Family::inter, 8.5, Typography::bold),
          Theme::muted()))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(QuietCapsule::padding());
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(label_);
    label_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void QuietSticker::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QuietCapsule::paint(painter, QRectF(rect()));
}

} // namespace tessary
