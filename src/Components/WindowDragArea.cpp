#include "Components/WindowDragArea.h"

#include "Platform/Workspace/WindowActivation.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QWindow>

#include <cstdint>

namespace tessary {

namespace {

platform::WindowActivation* windowManager = nullptr;

} // namespace

WindowDragArea::WindowDragArea(QWidget* parent)
    : QWidget(parent)
{
}

bool WindowDragArea::moves(const QWidget* widget)
{
    for (; widget; widget = widget->parentWidget()) {
        if (qobject_cast<const WindowDragArea*>(widget)) {
            return true;
        }
        if (qobject_cast<const QAbstractButton*>(widget) || widget->focusPolicy() != Qt::NoFocus) {
            return false;
        }
    }
    return false;
}

void WindowDragArea::useWindowManager(platform::WindowActivation* manager)
{
    windowManager = manager;
}

void WindowDragArea::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    moveAsked_ = true;
    if (QWindow* handle = window()->windowHandle()) {
        handle->startSystemMove();
    }
    Q_EMIT moveRequested();
}

void WindowDragArea::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !moveAsked_) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    moveAsked_ = false;
    QWindow* handle = window()->windowHandle();
    if (windowManager == nullptr || handle == nullptr) {
        return;
    }
    // The toolkit's connection carried the move request: it reaches the server before the cancel.
    QGuiApplication::sync();
    windowManager->cancelMove(static_cast<std::uint32_t>(handle->winId()));
}

} // namespace tessary
