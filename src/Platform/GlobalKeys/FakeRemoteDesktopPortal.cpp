#include "Platform/GlobalKeys/FakeRemoteDesktopPortal.h"

#include "Platform/GlobalKeys/PortalRequest.h"
#include "Platform/GlobalKeys/RemoteDesktopKeyboard.h"

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QMetaObject>
#include <QVariant>
#include <QVariantMap>

namespace tessary::platform {
namespace {

QString remoteDesktopName(const char* text)
{
    return QString::fromLatin1(text);
}

QString requestToken(const QDBusMessage& message, int optionsIndex)
{
    return qdbus_cast<QVariantMap>(message.arguments().value(optionsIndex))
        .value(QStringLiteral("handle_token"))
        .toString();
}

} // namespace

FakeRemoteDesktopPortal::FakeRemoteDesktopPortal(QDBusConnection connection)
    : connection_(std::move(connection))
{
    moveToThread(&thread_);
    thread_.start();
    // Registered and unregistered on the portal's thread, where QtDBus keeps its helpers for the object.
    QMetaObject::invokeMethod(
        this,
        [this] {
            connection_.registerVirtualObject(
                remoteDesktopName(RemoteDesktopKeyboard::portalPath), this, QDBusConnection::SubPath);
            connection_.registerService(remoteDesktopName(RemoteDesktopKeyboard::portalService));
        },
        Qt::BlockingQueuedConnection);
}

FakeRemoteDesktopPortal::~FakeRemoteDesktopPortal()
{
    QMetaObject::invokeMethod(
        this,
        [this] {
            connection_.unregisterService(remoteDesktopName(RemoteDesktopKeyboard::portalService));
            connection_.unregisterObject(
                remoteDesktopName(RemoteDesktopKeyboard::portalPath), QDBusConnection::UnregisterTree);
        },
        Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
}

void FakeRemoteDesktopPortal::setStartResponse(unsigned code)
{
    std::lock_guard lock(mutex_);
    startResponse_ = code;
}

QStringList FakeRemoteDesktopPortal::createdSessions() const
{
    std::lock_guard lock(mutex_);
    return createdSessions_;
}

QStringList FakeRemoteDesktopPortal::closedSessions() const
{
    std::lock_guard lock(mutex_);
    return closedSessions_;
}

QStringList FakeRemoteDesktopPortal::selectedDevices() const
{
    std::lock_guard lock(mutex_);
    return selectedDevices_;
}

QStringList FakeRemoteDesktopPortal::keysyms() const
{
    std::lock_guard lock(mutex_);
    return keysyms_;
}

QString FakeRemoteDesktopPortal::introspect(const QString&) const
{
    return {};
}

bool FakeRemoteDesktopPortal::handleMessage(const QDBusMessage& message, const QDBusConnection&)
{
    const auto member = message.member();
    if (member == QLatin1String("Get")
        && message.arguments().value(0) == remoteDesktopName(RemoteDesktopKeyboard::portalInterface)) {
        connection_.send(message.createReply(QVariant::fromValue(QDBusVariant(QVariant(7u)))));
    } else if (member == QLatin1String("CreateSession")) {
        createSession(message);
    } else if (member == QLatin1String("SelectDevices")) {
        selectDevices(message);
    } else if (member == QLatin1String("Start")) {
        start(message);
    } else if (member == QLatin1String("NotifyKeyboardKeysym")) {
        notifyKeysym(message);
    } else if (member == QLatin1String("Close")) {
        std::lock_guard lock(mutex_);
        closedSessions_.append(message.path());
        connection_.send(message.createReply());
    } else {
        return false;
    }
    return true;
}

void FakeRemoteDesktopPortal::createSession(const QDBusMessage& message)
{
    const auto options = qdbus_cast<QVariantMap>(message.arguments().value(0));
    const auto session = PortalRequest::handlePath(
        message.service(), "session", options.value(QStringLiteral("session_handle_token")).toString());
    {
        std::lock_guard lock(mutex_);
        createdSessions_.append(session);
    }
    respond(message, requestToken(message, 0), PortalRequest::succeeded,
        { { QStringLiteral("session_handle"), session } });
}

void FakeRemoteDesktopPortal::selectDevices(const QDBusMessage& message)
{
    const auto session = qvariant_cast<QDBusObjectPath>(message.arguments().value(0)).path();
    const auto options = qdbus_cast<QVariantMap>(message.arguments().value(1));
    {
        std::lock_guard lock(mutex_);
        selectedDevices_.append(
            session + " " + QString::number(options.value(QStringLiteral("types")).toUInt()));
    }
    respond(message, requestToken(message, 1), PortalRequest::succeeded, {});
}

void FakeRemoteDesktopPortal::start(const QDBusMessage& message)
{
    unsigned code = 0;
    {
        std::lock_guard lock(mutex_);
        code = startResponse_;
    }
    respond(message, requestToken(message, 2), code,
        { { QStringLiteral("devices"), RemoteDesktopKeyboard::keyboardDevice } });
}

void FakeRemoteDesktopPortal::notifyKeysym(const QDBusMessage& message)
{
    const auto arguments = message.arguments();
    const auto session = qvariant_cast<QDBusObjectPath>(arguments.value(0)).path();
    std::unique_lock lock(mutex_);
    if (!createdSessions_.contains(session) || closedSessions_.contains(session)) {
        lock.unlock();
        connection_.send(message.createErrorReply(
            QStringLiteral("org.freedesktop.portal.Error.NotAllowed"), QStringLiteral("no such session")));
        return;
    }
    keysyms_.append(QStringLiteral("%1 %2 %3")
                        .arg(session, QString::number(arguments.value(2).toInt(), 16),
                            QString::number(arguments.value(3).toUInt())));
    lock.unlock();
    connection_.send(message.createReply());
}

void FakeRemoteDesktopPortal::closeSession(const QString& session)
{
    {
        std::lock_guard lock(mutex_);
        closedSessions_.append(session);
    }
    connection_.send(QDBusMessage::createSignal(
        session, QStringLiteral("org.freedesktop.portal.Session"), QStringLiteral("Closed")));
}

void FakeRemoteDesktopPortal::respond(
    const QDBusMessage& call, const QString& token, unsigned code, const QVariantMap& results)
{
    const auto request = PortalRequest::handlePath(call.service(), "request", token);
    connection_.send(call.createReply(QVariant::fromValue(QDBusObjectPath(request))));
    auto response = QDBusMessage::createSignal(
        request, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
    response << code << (code == PortalRequest::succeeded ? results : QVariantMap());
    connection_.send(response);
}

} // namespace tessary::platform
