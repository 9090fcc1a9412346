#include "Feedback/FeedbackWindow.h"

#include "Components/FramelessWindowButtons.h"
#include "Components/NativeWindowChrome.h"
#include "Components/WindowDragArea.h"
#include "Theme/Theme.h"

#include <QCloseEvent>
#include <QGridLayout>

namespace tessary {

FeedbackWindow::FeedbackWindow(FrameTicker& ticker, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , stage_(new WindowDragArea(this))
{
    setWindowTitle(QString::fromUtf8(title));
    setAttribute(Qt::WA_DeleteOnClose, false);
    applyLightAppearance();
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(stage_, 0, 0);
    auto* centred = new QGridLayout(stage_);
    centred->setContentsMargins(0, 0, 0, 0);
    buttons_ = new FramelessWindowButtons(ticker, this);
    buttons_->placeInCorner(windowButtonsInset);
    buttons_->raise();
}

void FeedbackWindow::applyLightAppearance()
{
    QPalette palette = NativeWindowChrome::lightPalette();
    palette.setColor(QPalette::Window, Theme::bg());
    setPalette(palette);
    setAutoFillBackground(true);
}

void FeedbackWindow::setForm(QWidget* form)
{
    if (form_ != nullptr) {
        stage_->layout()->removeWidget(form_);
        form_->hide();
        form_->deleteLater();
    }
    form_ = form;
    if (form_ != nullptr) {
        static_cast<QGridLayout*>(stage_->layout())->addWidget(form_, 0, 0, Qt::AlignCenter);
        form_->show();
    }
    buttons_->raise();
}

void FeedbackWindow::closeEvent(QCloseEvent* event)
{
    // Kept for the next opening: the close only hides it.
    event->accept();
    Q_EMIT closed();
}

void FeedbackWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    buttons_->placeInCorner(windowButtonsInset);
    buttons_->raise();
}

} // namespace tessary
