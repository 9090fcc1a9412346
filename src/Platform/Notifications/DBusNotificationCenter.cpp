#include "Platform/Notifications/DBusNotificationCenter.h"

#include "Foundation/Task.h"
#include "Platform/Notifications/NotificationError.h"
#include "Platform/Notifications/NotificationMarkup.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

namespace tessary::platform {

namespace {

const QString notificationsService = QStringLiteral("org.freedesktop.Notifications");
const QString notificationsPath = QStringLiteral("/org/freedesktop/Notifications");
const QString notificationsInterface = QStringLiteral("org.freedesktop.Notifications");
// A server that does not answer within this time counts as absent.
constexpr int notificationsCallTimeoutMs = 5000;

QDBusMessage notificationsCall(const QString& method, const QVariantList& arguments = {})
{
    auto call = QDBusMessage::createMethodCall(
        notificationsService, notificationsPath, notificationsInterface, method);
    call.setArguments(arguments);
    return QDBusConnection::sessionBus().call(call, QDBus::Block, notificationsCallTimeoutMs);
}

} // namespace

DBusNotificationCenter::DBusNotificationCenter(QString applicationName)
    : applicationName_(std::move(applicationName))
{
    auto bus = QDBusConnection::sessionBus();
    bus.connect(QString(), notificationsPath, notificationsInterface, QStringLiteral("ActionInvoked"), this,
        SLOT(handleActionInvoked(uint, QString)));
    bus.connect(QString(), notificationsPath, notificationsInterface, QStringLiteral("NotificationClosed"),
        this, SLOT(handleNotificationClosed(uint, uint)));
}

DBusNotificationCenter::~DBusNotificationCenter() = default;

Async<NotificationAuthorization> DBusNotificationCenter::authorization()
{
    co_return NotificationAuthorization::notDetermined;
}

Async<bool> DBusNotificationCenter::requestAuthorization()
{
    co_return co_await enter(executor_, [] {
        auto reply = notificationsCall(QStringLiteral("GetServerInformation"));
        if (reply.type() != QDBusMessage::ReplyMessage) {
            throw NotificationError("No notification server answers: " + reply.errorMessage().toStdString());
        }
        return true;
    });
}

Async<void> DBusNotificationCenter::post(const NotificationContent& content)
{
    co_await enter(executor_, [this, &content] {
        auto reply = notificationsCall(QStringLiteral("Notify"),
            { applicationName_, uint(0), QString(), QString::fromStdString(content.title),
                QString::fromStdString(notificationMarkupEscaped(content.body)),
                QStringList { QStringLiteral("default"), QStringLiteral("Open") }, QVariantMap(), -1 });
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
            throw NotificationError(
                "The notification could not be shown: " + reply.errorMessage().toStdString());
        }
        std::lock_guard lock(mutex_);
        identifiers_[reply.arguments().first().toUInt()] = content.identifier;
    });
}

void DBusNotificationCenter::setActivationHandler(std::function<void(const std::string& identifier)> handler)
{
    handler_ = std::move(handler);
}

void DBusNotificationCenter::handleActionInvoked(uint notificationID, const QString& actionKey)
{
    if (actionKey != QStringLiteral("default")) {
        return;
    }
    std::string identifier;
    {
        std::lock_guard lock(mutex_);
        auto found = identifiers_.find(notificationID);
        if (found == identifiers_.end()) {
            return;
        }
        identifier = found->second;
    }
    if (handler_) {
        handler_(identifier);
    }
}

void DBusNotificationCenter::handleNotificationClosed(uint notificationID, uint)
{
    std::lock_guard lock(mutex_);
    identifiers_.erase(notificationID);
}

} // namespace tessary::platform
