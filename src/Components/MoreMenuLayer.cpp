#include "Components/MoreMenuLayer.h"

#include "App/AppState.h"
#include "Components/MoreMenuView.h"

#include <QEvent>
#include <QMouseEvent>
#include <QShortcut>
#include <QWheelEvent>

#include <algorithm>

namespace tessary {

MoreMenuLayer::MoreMenuLayer(FrameTicker& ticker, AppState& state, MoreMenuRequest request,
    std::function<void()> dismiss, QWidget* parent)
    : KitContainer(parent)
    , request_(request)
    , dismiss_(std::move(dismiss))
{
    // Made in the body: the menu's construction sends events to filters that compare against menu_.
    menu_ = new MoreMenuView(ticker, std::move(request), dismiss_, this);
    setGeometry(parent->rect());
    parent->installEventFilter(this);
    menu_->installEventFilter(this);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, [this] { dismiss_(); });
    // Only a change while the menu shows closes it: the connection is made after the menu exists.
    connect(&state, &AppState::paneChanged, this, [this] { dismiss_(); });
    place();
}

QPointF MoreMenuLayer::placement(const QRectF& anchor, double layerHeight, double menuHeight)
{
    double x = std::max(margin, anchor.right() - MoreMenuView::menuWidth);
    double y = std::max(margin, std::min(anchor.bottom() + anchorGap, layerHeight - menuHeight - margin));
    return { x, y };
}

void MoreMenuLayer::place()
{
    // The menu is measured before it is placed, so it never shows at the spot of a menu without height.
    QSize size = menu_->sizeHint();
    QPointF origin = placement(request_.anchor, height(), size.height());
    menu_->setGeometry(QRect(origin.toPoint(), size));
}

void MoreMenuLayer::resizeEvent(QResizeEvent* event)
{
    KitContainer::resizeEvent(event);
    place();
}

void MoreMenuLayer::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    dismiss_();
}

void MoreMenuLayer::wheelEvent(QWheelEvent* event)
{
    event->accept();
    dismiss_();
}

bool MoreMenuLayer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
    } else if (watched == menu_ && event->type() == QEvent::LayoutRequest) {
        place();
    }
    return KitContainer::eventFilter(watched, event);
}

} // namespace tessary
