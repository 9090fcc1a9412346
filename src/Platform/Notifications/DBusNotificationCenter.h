#pragma once

#include "Foundation/SerialExecutor.h"
#include "Platform/Notifications/NotificationCenter.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <map>
#include <mutex>

namespace tessary::platform {

// org.freedesktop.Notifications on the session bus. The desktop keeps no per-application grant, so the
// authorisation is never determined and a request is granted whenever a server answers. Each post names
// the application and its desktop entry, offers the "default" action and leaves expiry and sound to the
// daemon; the body is escaped exactly when the daemon reads body markup. Calls block a serial context of
// their own, never the main thread; clicks arrive as ActionInvoked signals.
class DBusNotificationCenter final : public QObject, public NotificationCenter {
    Q_OBJECT

public:
    // Created on the main thread, which receives the signals.
    explicit DBusNotificationCenter(QString applicationName = QStringLiteral("Tessary"),
        QString desktopEntry = QStringLiteral("tessary"));
    ~DBusNotificationCenter() override;

    Async<NotificationAuthorization> authorization() override;
    Async<bool> requestAuthorization() override;
    Async<void> post(const NotificationContent& content) override;
    void setActivationHandler(ActivationHandler handler) override;

private Q_SLOTS:
    void handleActionInvoked(uint notificationID, const QString& actionKey);
    void handleNotificationClosed(uint notificationID, uint reason);

private:
    struct Shown {
        std::string identifier;
        NotificationContent::UserInfo userInfo;
    };

    // The daemon's id of the notification still shown under the identifier, or 0.
    std::uint32_t shownID(const std::string& identifier);
    void remember(std::uint32_t notificationID, const NotificationContent& content);

    QString applicationName_;
    QString desktopEntry_;
    SerialExecutor executor_ { "notifications" };
    std::mutex mutex_;
    std::map<std::uint32_t, Shown> shown_;
    std::map<std::string, std::uint32_t> idsByIdentifier_;
    ActivationHandler handler_;
};

} // namespace tessary::platform
