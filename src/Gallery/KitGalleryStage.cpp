#include "Gallery/KitGalleryStage.h"

#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

#include <chrono>

namespace tessary {

KitGalleryStage::KitGalleryStage()
    : files_(keys_, std::vector { std::filesystem::path(folder_.path().toStdString()) })
    , state_(settings_, clock_, pasteboard_, files_, std::filesystem::path(folder_.path().toStdString()))
{
}

KitGalleryStage& KitGalleryStage::shared()
{
    static KitGalleryStage stage;
    return stage;
}

void KitGalleryStage::settle()
{
    clock_.advance(std::chrono::seconds(5));
}

void KitGalleryStage::later(QWidget* widget, void (*action)(QWidget&))
{
    QMetaObject::invokeMethod(
        qApp,
        [pointer = QPointer<QWidget>(widget), action] {
            if (pointer) {
                action(*pointer);
            }
        },
        Qt::QueuedConnection);
}

void KitGalleryStage::hover(QWidget& widget)
{
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), widget.mapToGlobal(QPointF(1, 1)));
    QApplication::sendEvent(&widget, &enter);
}

void KitGalleryStage::press(QWidget& widget)
{
    QPointF centre = QRectF(widget.rect()).center();
    QMouseEvent down(QEvent::MouseButtonPress, centre, widget.mapToGlobal(centre), Qt::LeftButton,
        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &down);
}

} // namespace tessary
