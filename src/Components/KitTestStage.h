#pragma once

#include "Components/KitContainer.h"
#include "Foundation/ManualClock.h"
#include "Theme/FrameTicker.h"
#include "support/MainLoop.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>

#include <chrono>
#include <cmath>

namespace tessary::testing {

// What a kit test needs: a manual clock, a frame ticker on it and a shown kit container on the offscreen
// platform, with pointer input delivered as the application delivers it (to the topmost widget under the
// point, passed up while ignored).
class KitStage {
public:
    explicit KitStage(QSize size = { 480, 320 })
    {
        root.resize(size);
        root.setPalette(QPalette(Qt::white));
        root.setAutoFillBackground(true);
    }

    ~KitStage()
    {
        root.hide();
        drainMainLoop();
    }

    void show()
    {
        root.show();
        root.activateWindow();
        QApplication::setActiveWindow(&root);
        drainMainLoop();
    }

    void advance(double seconds)
    {
        clock.advance(std::chrono::duration_cast<Clock::Duration>(std::chrono::duration<double>(seconds)));
    }

    // Lets every animation finish.
    void settle() { advance(5); }

    QImage grab() { return root.grab().toImage().convertToFormat(QImage::Format_RGB32); }

    QColor pixel(QPointF at)
    {
        QImage image = grab();
        return image.pixelColor(static_cast<int>(std::floor(at.x())), static_cast<int>(std::floor(at.y())));
    }

    // The widget a press at `at` (root coordinates) reaches first.
    QWidget* target(QPoint at)
    {
        QWidget* child = root.childAt(at);
        return child ? child : &root;
    }

    void press(QPoint at) { send(QEvent::MouseButtonPress, at, Qt::LeftButton); }
    void release(QPoint at) { send(QEvent::MouseButtonRelease, at, Qt::NoButton); }
    void click(QPoint at)
    {
        QPointer<QWidget> pressed = target(at);
        press(at);
        if (pressed) {
            sendTo(*pressed, QEvent::MouseButtonRelease, at, Qt::NoButton);
        }
    }

    static void hover(QWidget& widget)
    {
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), widget.mapToGlobal(QPointF(1, 1)));
        QApplication::sendEvent(&widget, &enter);
    }

    static void unhover(QWidget& widget)
    {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&widget, &leave);
    }

    static QPoint centreOf(const QWidget& widget, const QWidget& in)
    {
        return widget.mapTo(&in, widget.rect().center());
    }

    ManualClock clock;
    FrameTicker ticker { clock };
    KitContainer root;

private:
    void send(QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
    {
        sendTo(*target(at), type, at, buttons);
    }

    void sendTo(QWidget& widget, QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
    {
        QPointF local = widget.mapFrom(&root, QPointF(at));
        QMouseEvent event(
            type, local, root.mapToGlobal(QPointF(at)), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(&widget, &event);
    }
};

} // namespace tessary::testing
