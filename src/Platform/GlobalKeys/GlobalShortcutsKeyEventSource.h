#pragma once

#include "Foundation/Logger.h"
#include "Platform/GlobalKeys/PortalShortcut.h"
#include "Platform/Hotkeys/KeyEventSource.h"
#include "Platform/Hotkeys/KeyStroke.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace tessary::platform {

// The dictation key through the xdg-desktop-portal GlobalShortcuts interface, for Wayland sessions: one
// portal session with one shortcut, which the user binds in the portal's own dialog. The shortcut's
// Activated and Deactivated signals become the press and release of the dictation key's binding; no other
// key is seen. Signals count only from the portal's bus name and for the session created here. The session
// lives as long as the source, so listening again after a stop asks the user nothing. Main thread only.
class GlobalShortcutsKeyEventSource final : public QObject, public KeyEventSource {
    Q_OBJECT

public:
    enum class State { idle, creatingSession, binding, bound, failed };

    static constexpr const char* portalService = "org.freedesktop.portal.Desktop";
    static constexpr const char* portalPath = "/org/freedesktop/portal/desktop";
    static constexpr const char* portalInterface = "org.freedesktop.portal.GlobalShortcuts";
    static constexpr const char* shortcutId = "dictation";

    // The events that stand for the dictation key's binding now; read at each activation.
    using CurrentStroke = std::function<KeyStroke()>;

    GlobalShortcutsKeyEventSource(QDBusConnection connection, CurrentStroke stroke);
    ~GlobalShortcutsKeyEventSource() override;

    // How long the start-up question waits for the portal, which the bus may first have to start.
    static constexpr int answerTimeoutMs = 5000;

    // Whether a portal on `connection` offers the GlobalShortcuts interface (it answers its version).
    static bool isOffered(const QDBusConnection& connection);

    // Creates the session and binds the shortcut the first time; delivers activations from then on.
    void startListening(Handler handler) override;
    void stopListening() override;

    State state() const { return state_; }
    // Called after `state` changed.
    std::function<void(State)> onStateChange;

private Q_SLOTS:
    void onActivated(const QDBusMessage& message);
    void onDeactivated(const QDBusMessage& message);

private:
    static QList<PortalShortcut> dictationShortcuts();
    void createSession();
    void sessionCreated(unsigned code, const QVariantMap& results);
    void bindShortcut();
    void shortcutBound(unsigned code, const QVariantMap& results);
    void setState(State state);
    bool isOurs(const QDBusMessage& message) const;
    void subscribe(const char* signal, const char* slot);
    void closeSession();

    QDBusConnection connection_;
    CurrentStroke stroke_;
    Logger log_ { "wordmere", "dictation" };
    Handler handler_;
    State state_ = State::idle;
    QString portalOwner_;
    QString sessionHandle_;
    // The release of the stroke pressed by the last activation, until its deactivation.
    std::optional<KeyEvent> pendingRelease_;
};

} // namespace tessary::platform
