#include "Platform/GlobalKeys/FakeGlobalShortcutsPortal.h"

#include "Platform/GlobalKeys/GlobalShortcutsKeyEventSource.h"
#include "Platform/GlobalKeys/PortalRequest.h"
#include "Platform/GlobalKeys/PortalShortcut.h"

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QList>
#include <QMetaObject>
#include <QVariant>
#include <QVariantMap>

namespace tessary::platform {
namespace {

QString ascii(const char* text)
{
    return QString::fromLatin1(text);
}

} // namespace

FakeGlobalShortcutsPortal::FakeGlobalShortcutsPortal(QDBusConnection connection)
    : connection_(std::move(connection))
{
    PortalShortcut::registerTypes();
    moveToThread(&thread_);
    thread_.start();
    // Registered and unregistered on the portal's thread, where QtDBus keeps its helpers for the object.
    QMetaObject::invokeMethod(
        this,
        [this] {
            connection_.registerVirtualObject(
                ascii(GlobalShortcutsKeyEventSource::portalPath), this, QDBusConnection::SubPath);
            connection_.registerService(ascii(GlobalShortcutsKeyEventSource::portalService));
        },
        Qt::BlockingQueuedConnection);
}

FakeGlobalShortcutsPortal::~FakeGlobalShortcutsPortal()
{
    QMetaObject::invokeMethod(
        this,
        [this] {
            connection_.unregisterService(ascii(GlobalShortcutsKeyEventSource::portalService));
            connection_.unregisterObject(
                ascii(GlobalShortcutsKeyEventSource::portalPath), QDBusConnection::UnregisterTree);
        },
        Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
}

void FakeGlobalShortcutsPortal::setResponses(unsigned session, unsigned bind)
{
    std::lock_guard lock(mutex_);
    sessionResponse_ = session;
    bindResponse_ = bind;
}

QStringList FakeGlobalShortcutsPortal::createdSessions() const
{
    std::lock_guard lock(mutex_);
    return createdSessions_;
}

QStringList FakeGlobalShortcutsPortal::closedSessions() const
{
    std::lock_guard lock(mutex_);
    return closedSessions_;
}

QStringList FakeGlobalShortcutsPortal::boundShortcuts() const
{
    std::lock_guard lock(mutex_);
    return boundShortcuts_;
}

QStringList FakeGlobalShortcutsPortal::sessionShortcuts() const
{
    std::lock_guard lock(mutex_);
    return sessionShortcuts_;
}

QStringList FakeGlobalShortcutsPortal::described(
    const QString& session, const QList<PortalShortcut>& shortcuts)
{
    QStringList lines;
    for (const auto& shortcut : shortcuts) {
        lines.append(QStringLiteral("%1 %2 %3")
                         .arg(session, shortcut.id,
                             shortcut.properties.value(QStringLiteral("description")).toString()));
    }
    return lines;
}

QString FakeGlobalShortcutsPortal::introspect(const QString&) const
{
    return {};
}

bool FakeGlobalShortcutsPortal::handleMessage(const QDBusMessage& message, const QDBusConnection&)
{
    const auto member = message.member();
    if (member == QLatin1String("Get")
        && message.arguments().value(0) == ascii(GlobalShortcutsKeyEventSource::portalInterface)) {
        connection_.send(message.createReply(QVariant::fromValue(QDBusVariant(QVariant(1u)))));
    } else if (member == QLatin1String("CreateSession")) {
        createSession(message);
    } else if (member == QLatin1String("BindShortcuts")) {
        bindShortcuts(message);
    } else if (member == QLatin1String("Close")) {
        std::lock_guard lock(mutex_);
        closedSessions_.append(message.path());
        connection_.send(message.createReply());
    } else {
        return false;
    }
    return true;
}

void FakeGlobalShortcutsPortal::createSession(const QDBusMessage& message)
{
    const auto options = qdbus_cast<QVariantMap>(message.arguments().value(0));
    const auto session = PortalRequest::handlePath(
        message.service(), "session", options.value(QStringLiteral("session_handle_token")).toString());
    unsigned code = 0;
    {
        std::lock_guard lock(mutex_);
        code = sessionResponse_;
        if (code == PortalRequest::succeeded) {
            createdSessions_.append(session);
            sessionShortcuts_.append(described(
                session, qdbus_cast<QList<PortalShortcut>>(options.value(QStringLiteral("shortcuts")))));
        }
    }
    respond(message, options.value(QStringLiteral("handle_token")).toString(), code,
        { { QStringLiteral("session_handle"), session } });
}

void FakeGlobalShortcutsPortal::bindShortcuts(const QDBusMessage& message)
{
    const auto arguments = message.arguments();
    const auto session = qvariant_cast<QDBusObjectPath>(arguments.value(0)).path();
    auto shortcuts = qdbus_cast<QList<PortalShortcut>>(arguments.value(1));
    std::unique_lock lock(mutex_);
    const auto code = bindResponse_;
    boundShortcuts_.append(described(session, shortcuts));
    for (auto& shortcut : shortcuts) {
        shortcut.properties.insert(QStringLiteral("trigger_description"), QStringLiteral("Right Ctrl"));
    }
    lock.unlock();
    const auto options = qdbus_cast<QVariantMap>(arguments.value(3));
    respond(message, options.value(QStringLiteral("handle_token")).toString(), code,
        { { QStringLiteral("shortcuts"), QVariant::fromValue(shortcuts) } });
}

void FakeGlobalShortcutsPortal::respond(
    const QDBusMessage& call, const QString& token, unsigned code, const QVariantMap& results)
{
    const auto request = PortalRequest::handlePath(call.service(), "request", token);
    connection_.send(call.createReply(QVariant::fromValue(QDBusObjectPath(request))));
    auto response = QDBusMessage::createSignal(
        request, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
    response << code << (code == PortalRequest::succeeded ? results : QVariantMap());
    connection_.send(response);
}

void FakeGlobalShortcutsPortal::activate(const QString& session, const QString& shortcutId)
{
    emitShortcutSignal("Activated", session, shortcutId);
}

void FakeGlobalShortcutsPortal::deactivate(const QString& session, const QString& shortcutId)
{
    emitShortcutSignal("Deactivated", session, shortcutId);
}

void FakeGlobalShortcutsPortal::emitShortcutSignal(
    const char* name, const QString& session, const QString& shortcutId)
{
    auto signal = QDBusMessage::createSignal(ascii(GlobalShortcutsKeyEventSource::portalPath),
        ascii(GlobalShortcutsKeyEventSource::portalInterface), ascii(name));
    signal << QVariant::fromValue(QDBusObjectPath(session)) << shortcutId << qulonglong(1000)
           << QVariantMap();
    connection_.send(signal);
}

} // namespace tessary::platform
