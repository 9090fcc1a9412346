#pragma once

#include "Foundation/Logger.h"
#include "Platform/Input/SyntheticKeyboard.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

namespace tessary::platform {

// Synthetic keys through the xdg-desktop-portal RemoteDesktop interface, for Wayland compositors without a
// virtual keyboard protocol (KDE Plasma, GNOME): one portal session with the keyboard, which the user allows
// in the portal's own dialog; keys are sent as keysyms, which the compositor types into the focused window.
// Closing signals count only from the portal's bus name and for the session created here. Main thread only.
class RemoteDesktopKeyboard final : public QObject, public SyntheticKeyboard {
    Q_OBJECT

public:
    enum class State { idle, creatingSession, selectingDevices, starting, started, failed };

    static constexpr const char* portalService = "org.freedesktop.portal.Desktop";
    static constexpr const char* portalPath = "/org/freedesktop/portal/desktop";
    static constexpr const char* portalInterface = "org.freedesktop.portal.RemoteDesktop";
    // The keyboard in the portal's device types.
    static constexpr unsigned keyboardDevice = 1;
    // How long a question to the portal is waited for.
    static constexpr int answerTimeoutMs = 5000;

    // Whether a portal on `connection` offers the RemoteDesktop interface with a keyboard.
    static bool isOffered(const QDBusConnection& connection);

    explicit RemoteDesktopKeyboard(QDBusConnection connection);
    ~RemoteDesktopKeyboard() override;

    // Creates the session, asks for the keyboard and starts it; the portal asks the user.
    void start();
    State state() const { return state_; }
    // Called after `state` changed.
    std::function<void(State)> onStateChange;

    bool isAvailable() override { return state_ == State::started; }
    // Throws SyntheticInputError (unavailable) until the session is started.
    std::unique_ptr<SyntheticKeySession> openSession() override;
    // The compositor names no device for the portal's keys.
    std::optional<int> eventSourceDevice() override { return std::nullopt; }

private Q_SLOTS:
    void onSessionClosed(const QDBusMessage& message);

private:
    void sessionCreated(unsigned code, const QVariantMap& results);
    void devicesSelected(unsigned code);
    void started(unsigned code, const QVariantMap& results);
    void fail(const char* step, unsigned code);
    // The step that takes the portal's answer.
    using Next = void (*)(RemoteDesktopKeyboard& self, unsigned code, const QVariantMap& results);
    void call(const char* method, QVariantList arguments, QVariantMap options, Next next);
    void closeSession();
    void setState(State state);

    QDBusConnection connection_;
    Logger log_ { "wordmere", "insertion" };
    State state_ = State::idle;
    QString portalOwner_;
    QString sessionHandle_;
};

} // namespace tessary::platform
