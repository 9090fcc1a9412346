#include "Components/ConfirmDialogView.h"

#include "Components/ConfirmBox.h"
#include "Theme/Theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>

#include <algorithm>

namespace tessary {

ConfirmDialogView::ConfirmDialogView(
    FrameTicker& ticker, ConfirmRequest request, std::function<void()> dismiss, QWidget* parent)
    : KitContainer(parent)
    , ticker_(ticker)
    , dismiss_(std::move(dismiss))
{
    makeBox(std::move(request));
    auto addShortcut = [this](Qt::Key key, std::function<void()> handler) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, std::move(handler));
    };
    addShortcut(Qt::Key_Escape, [this] { box_->cancel(); });
    addShortcut(Qt::Key_Return, [this] { box_->confirm(); });
    addShortcut(Qt::Key_Enter, [this] { box_->confirm(); });
    if (parent) {
        parent->installEventFilter(this);
        setGeometry(parent->rect());
    }
    raise();
}

void ConfirmDialogView::makeBox(ConfirmRequest request)
{
    if (box_) {
        box_->hide();
        box_->deleteLater();
    }
    box_ = new ConfirmBox(ticker_, std::move(request), dismiss_, this);
    placeBox();
    box_->show();
}

void ConfirmDialogView::setRequest(ConfirmRequest request)
{
    if (request.id == box_->request().id) {
        box_->replaceRequest(request);
        placeBox();
        return;
    }
    makeBox(std::move(request));
}

void ConfirmDialogView::placeBox()
{
    int width = static_cast<int>(std::min<double>(ConfirmBox::maximumWidth, this->width()));
    int height = box_->heightForWidth(width);
    if (height < 0) {
        height = box_->sizeHint().height();
    }
    box_->setGeometry((this->width() - width) / 2, (this->height() - height) / 2, width, height);
}

void ConfirmDialogView::resizeEvent(QResizeEvent*)
{
    placeBox();
}

bool ConfirmDialogView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
    }
    return KitContainer::eventFilter(watched, event);
}

void ConfirmDialogView::paintBackground(QPainter& painter)
{
    painter.fillRect(rect(), Theme::dim());
}

void ConfirmDialogView::mousePressEvent(QMouseEvent* event)
{
    backdropPressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void ConfirmDialogView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    bool click = backdropPressed_ && rect().contains(event->position().toPoint());
    backdropPressed_ = false;
    if (click) {
        auto dismiss = dismiss_;
        dismiss();
    }
}

} // namespace tessary
