#pragma once

#include "Dictation/CaptureEventSource.h"
#include "Dictation/CaptureMonitors.h"
#include "Platform/Hotkeys/MacKeyCodes.h"

#include <QObject>
#include <QPointer>

#include <map>

class QKeyEvent;
class QWindow;

namespace tessary {

class CaptureKeyboard;

// The capture events of a Qt application on X11: an event filter on the application that, while a monitor
// is installed, swallows every key press and accepts every shortcut override, so neither a control nor a
// shortcut sees the key. Events are built from the X key code and keysym Qt carries: modifier keys by
// their keysym (left and right keys tracked apart, Right Ctrl holding the function flag), other keys
// through the key code table, Caps Lock's flag from the keyboard's lock state after the event and the
// characters from level 1 of the keymap. Releases pass on; a mouse press (which still reaches its target),
// the focused window losing focus and the application going inactive end the capture.
class QtCaptureEventSource final : public QObject, public CaptureEventSource {
    Q_OBJECT

public:
    explicit QtCaptureEventSource(CaptureKeyboard& keyboard, QObject* parent = nullptr);
    ~QtCaptureEventSource() override;

    Token addMonitor(Monitor monitor) override;
    void removeMonitor(Token token) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void start();
    void finish();
    void keyPressed(const QKeyEvent& key);
    void keyReleased(const QKeyEvent& key);
    platform::ModifierFlags flagsNow();
    void dispatch(const CaptureEvent& event);
    void loseContext();

    CaptureKeyboard& keyboard_;
    CaptureMonitors monitors_;
    // The modifier keys held down, by X key code.
    std::map<std::uint32_t, platform::MacKeyCodes::Modifier> held_;
    QPointer<QWindow> captureWindow_;
    QMetaObject::Connection focusConnection_;
    QMetaObject::Connection stateConnection_;
};

} // namespace tessary
