#include "Components/QtCaptureEventSource.h"

#include "Components/CaptureKeyboard.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QWindow>

namespace tessary {

using platform::MacKeyCodes;
using platform::ModifierFlags;

QtCaptureEventSource::QtCaptureEventSource(CaptureKeyboard& keyboard, QObject* parent)
    : QObject(parent)
    , keyboard_(keyboard)
{
}

QtCaptureEventSource::~QtCaptureEventSource()
{
    if (!monitors_.empty())
        finish();
}

CaptureEventSource::Token QtCaptureEventSource::addMonitor(Monitor monitor)
{
    if (monitors_.empty()) {
        start();
    }
    return monitors_.add(std::move(monitor));
}

void QtCaptureEventSource::removeMonitor(Token token)
{
    if (monitors_.remove(token) && monitors_.empty()) {
        finish();
    }
}

void QtCaptureEventSource::start()
{
    held_.clear();
    keyboard_.refresh();
    captureWindow_ = QGuiApplication::focusWindow();
    qApp->installEventFilter(this);
    focusConnection_ = connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* focused) {
        if (captureWindow_ && focused != captureWindow_)
            loseContext();
    });
    stateConnection_
        = connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
              if (state != Qt::ApplicationActive)
                  loseContext();
          });
}

void QtCaptureEventSource::finish()
{
    qApp->removeEventFilter(this);
    disconnect(focusConnection_);
    disconnect(stateConnection_);
    captureWindow_.clear();
    held_.clear();
}

bool QtCaptureEventSource::eventFilter(QObject*, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        event->accept();
        return true;
    case QEvent::KeyPress:
        // Accepted as well as filtered, so it does not travel on to the parent widgets.
        event->accept();
        keyPressed(*static_cast<QKeyEvent*>(event));
        return true;
    case QEvent::KeyRelease:
        keyReleased(*static_cast<QKeyEvent*>(event));
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // The press still reaches its target. Seen again on its way to the widget, it then finds no monitor.
        loseContext();
        return false;
    default:
        return false;
    }
}

void QtCaptureEventSource::keyPressed(const QKeyEvent& key)
{
    const std::uint32_t x11Code = key.nativeScanCode();
    if (const auto modifier = MacKeyCodes::modifierOf(key.nativeVirtualKey())) {
        if (key.isAutoRepeat())
            return;
        if (modifier->flag != ModifierFlags::capsLock)
            held_[x11Code] = *modifier;
        dispatch({ CaptureEvent::Kind::flagsChanged, modifier->keyCode, flagsNow(), {} });
        return;
    }
    dispatch(
        { CaptureEvent::Kind::keyDown, MacKeyCodes::fromX11(x11Code).value_or(CaptureEvent::unknownKeyCode),
            flagsNow(), keyboard_.levelOneCharacters(x11Code) });
}

void QtCaptureEventSource::keyReleased(const QKeyEvent& key)
{
    if (key.isAutoRepeat())
        return;
    // A release travels up the widgets; only the first sight of it, while the key is held, counts.
    const auto pressed = held_.find(key.nativeScanCode());
    if (pressed == held_.end())
        return;
    const auto keyCode = pressed->second.keyCode;
    held_.erase(pressed);
    dispatch({ CaptureEvent::Kind::flagsChanged, keyCode, flagsNow(), {} });
}

ModifierFlags QtCaptureEventSource::flagsNow()
{
    ModifierFlags flags;
    for (const auto& entry : held_)
        flags |= entry.second.flag;
    if (keyboard_.capsLockOn())
        flags |= ModifierFlags::capsLock;
    return flags;
}

void QtCaptureEventSource::dispatch(const CaptureEvent& event)
{
    monitors_.sendKey(event);
}

void QtCaptureEventSource::loseContext()
{
    monitors_.sendLostContext();
}

} // namespace tessary
