#include "Components/MoreMenuView.h"

#include "Components/KitPaint.h"
#include "Components/MoreMenuRow.h"
#include "Theme/HardShadow.h"
#include "Theme/Theme.h"

#include <QPainter>
#include <QVBoxLayout>

namespace tessary {

MoreMenuView::MoreMenuView(
    FrameTicker& ticker, MoreMenuRequest request, std::function<void()> dismiss, QWidget* parent)
    : KitContainer(parent)
    , request_(std::move(request))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setSpacing(rowGap);
    for (const MoreMenuItem& item : request_.items) {
        auto* row = new MoreMenuRow(ticker, item, dismiss);
        rows_.push_back(row);
        layout->addWidget(row);
    }
    setFixedWidth(menuWidth);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFixedHeight(sizeHint().height());
}

QSize MoreMenuView::sizeHint() const
{
    int height = 2 * padding;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        height += rows_[i]->heightForWidth(menuWidth - 2 * padding) + (i > 0 ? rowGap : 0);
    }
    return { menuWidth, height };
}

QRectF MoreMenuView::decorationRect() const
{
    return QRectF(rect()).adjusted(0, 0, shadowOffset, shadowOffset);
}

void MoreMenuView::paintDecoration(QPainter& painter) const
{
    HardShadow::uniform(shadowOffset, Theme::ink(), radius).paint(painter, QRectF(rect()));
}

void MoreMenuView::paintBackground(QPainter& painter)
{
    KitPaint::fill(painter, QRectF(rect()), radius, Theme::card());
}

void MoreMenuView::paintEvent(QPaintEvent* event)
{
    KitContainer::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    KitPaint::outline(painter, QRectF(rect()), radius, Theme::ink(), 2);
}

} // namespace tessary
