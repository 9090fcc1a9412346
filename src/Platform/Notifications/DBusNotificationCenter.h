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
// authorisation is never determined and a request is granted whenever a server answers. Calls block a
// serial context of their own, never the main thread; clicks arrive as ActionInvoked signals.
class DBusNotificationCenter final : public QObject, public NotificationCenter {
    Q_OBJECT

public:
    // Created on the main thread, which receives the signals.
    explicit DBusNotificationCenter(QString applicationName = QStringLiteral("Tessary"));
    ~DBusNotificationCenter() override;

    Async<NotificationAuthorization> authorization() override;
    Async<bool> requestAuthorization() override;
    Async<void> post(const NotificationContent& content) override;
    void setActivationHandler(std::function<void(const std::string& identifier)> handler) override;

private Q_SLOTS:
    void handleActionInvoked(uint notificationID, const QString& actionKey);
    void handleNotificationClosed(uint notificationID, uint reason);

private:
    QString applicationName_;
    SerialExecutor executor_ { "notifications" };
    std::mutex mutex_;
    std::map<std::uint32_t, std::string> identifiers_;
    std::function<void(const std::string&)> handler_;
};

} // namespace tessary::platform
