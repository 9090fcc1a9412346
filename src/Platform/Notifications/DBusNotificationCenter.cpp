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
// Notify's expiry: the daemon's own default.
constexpr int daemonDefaultExpiry = -1;

QDBusMessage notificationsCall(const QString& method, const QVariantList& arguments = {})
{
    auto call = QDBusMessage::createMethodCall(
        notificationsService, notificationsPath, notificationsInterface, method);
    call.setArguments(arguments);
    return QDBusConnection::sessionBus().call(call, QDBus::Block, notificationsCallTimeoutMs);
}

// Whether the daemon reads markup in bodies. Such a daemon would format or link remote text, so the body is
// escaped for it; any other daemon shows the body as written, where escaping would show "&amp;".
bool readsBodyMarkup()
{
    auto reply = notificationsCall(QStringLiteral("GetCapabilities"));
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
        && reply.arguments().first().toStringList().contains(QStringLiteral("body-markup"));
}

} // namespace

DBusNotificationCenter::DBusNotificationCenter(QString applicationName, QString desktopEntry)
    : applicationName_(std::move(applicationName))
    , desktopEntry_(std::move(desktopEntry))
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
        auto body = readsBodyMarkup() ? notificationMarkupEscaped(content.body) : content.body;
        QVariantMap hints { { QStringLiteral("desktop-entry"), desktopEntry_ } };
        auto reply = notificationsCall(QStringLiteral("Notify"),
            { applicationName_, uint(shownID(content.identifier)), QString(),
                QString::fromStdString(content.title), QString::fromStdString(body),
                QStringList { QStringLiteral("default"), QStringLiteral("Open") }, hints,
                daemonDefaultExpiry });
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
            throw NotificationError(
                "The notification could not be shown: " + reply.errorMessage().toStdString());
        }
        remember(reply.arguments().first().toUInt(), content);
    });
}

std::uint32_t DBusNotificationCenter::shownID(const std::string& identifier)
{
    std::lock_guard lock(mutex_);
    auto found = idsByIdentifier_.find(identifier);
    return found == idsByIdentifier_.end() ? 0 : found->second;
}

void DBusNotificationCenter::remember(std::uint32_t notificationID, const NotificationContent& content)
{
    std::lock_guard lock(mutex_);
    auto previous = idsByIdentifier_.find(content.identifier);
    if (previous != idsByIdentifier_.end() && previous->second != notificationID) {
        shown_.erase(previous->second);
    }
    idsByIdentifier_[content.identifier] = notificationID;
    shown_[notificationID] = { content.identifier, content.userInfo };
}

void DBusNotificationCenter::setActivationHandler(ActivationHandler handler)
{
    handler_ = std::move(handler);
}

void DBusNotificationCenter::handleActionInvoked(uint notificationID, const QString& actionKey)
{
    if (actionKey != QStringLiteral("default")) {
        return;
    }
    Shown shown;
    {
        std::lock_guard lock(mutex_);
        auto found = shown_.find(notificationID);
        if (found == shown_.end()) {
            return;
        }
        shown = found->second;
    }
    if (handler_) {
        handler_(shown.identifier, shown.userInfo);
    }
}

void DBusNotificationCenter::handleNotificationClosed(uint notificationID, uint)
{
    std::lock_guard lock(mutex_);
    auto found = shown_.find(notificationID);
    if (found == shown_.end()) {
        return;
    }
    auto byIdentifier = idsByIdentifier_.find(found->second.identifier);
    if (byIdentifier != idsByIdentifier_.end() && byIdentifier->second == notificationID) {
        idsByIdentifier_.erase(byIdentifier);
    }
    shown_.erase(found);
}

} // namespace tessary::platform
