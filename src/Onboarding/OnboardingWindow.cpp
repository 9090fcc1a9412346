#include "Onboarding/OnboardingWindow.h"

#include "Components/NativeWindowChrome.h"
#include "Theme/Theme.h"

#include <QCloseEvent>
#include <QMetaObject>
#include <QVBoxLayout>
#include <QWindowStateChangeEvent>

namespace tessary {

OnboardingWindow::OnboardingWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setWindowTitle(QString::fromUtf8(title));
    setAttribute(Qt::WA_DeleteOnClose, false);
    QPalette palette = NativeWindowChrome::lightPalette();
    palette.setColor(QPalette::Window, Theme::bg());
    setPalette(palette);
    setAutoFillBackground(true);
    setMinimumSize(minimumContentSize);
    resize(minimumContentSize);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void OnboardingWindow::setContent(QWidget* content)
{
    if (content_ != nullptr) {
        layout()->removeWidget(content_);
        delete content_;
    }
    content_ = content;
    if (content_ != nullptr) {
        layout()->addWidget(content_);
    }
}

void OnboardingWindow::closeEvent(QCloseEvent* event)
{
    // Kept for the next presentation: the close only hides it.
    event->accept();
    Q_EMIT closedByUser();
}

void OnboardingWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange) {
        return;
    }
    const auto* change = static_cast<QWindowStateChangeEvent*>(event);
    if (change->oldState().testFlag(Qt::WindowFullScreen) && !isFullScreen()) {
        QMetaObject::invokeMethod(
            this, [this] { Q_EMIT leftFullScreen(); }, Qt::QueuedConnection);
    }
}

} // namespace tessary
