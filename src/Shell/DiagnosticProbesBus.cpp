#include "Shell/DiagnosticProbesBus.h"

#include "Foundation/Logger.h"
#include "Shell/DiagnosticProbes.h"

#include <QDBusError>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include <algorithm>
#include <string_view>

namespace tessary {

namespace {

const Logger& busLog()
{
    static const Logger logger("wordmere", "dictation");
    return logger;
}

QString latin1(std::string_view text)
{
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

QString busInterface()
{
    return latin1(DiagnosticProbes::busInterface);
}

QString busPath()
{
    return latin1(DiagnosticProbes::busPath);
}

bool isProbe(const QString& member)
{
    return std::ranges::any_of(
        DiagnosticProbes::names, [&member](std::string_view name) { return member == latin1(name); });
}

} // namespace

DiagnosticProbesBus::DiagnosticProbesBus(
    DiagnosticProbes& probes, QDBusConnection connection, uid_t ownUser, QObject* parent)
    : QDBusVirtualObject(parent)
    , probes_(probes)
    , connection_(std::move(connection))
    , ownUser_(ownUser)
{
    for (auto name : DiagnosticProbes::names) {
        // Any sender and any object path: the sender is checked when the signal arrives.
        listening_ = connection_.connect(QString(), QString(), busInterface(), latin1(name), this,
                         SLOT(received(QDBusMessage)))
            && listening_;
    }
    if (!listening_) {
        busLog().error("gguf probes: the session bus refused the subscription");
    }
    if (!connection_.registerVirtualObject(busPath(), this)) {
        listening_ = false;
        busLog().error("gguf probes: cannot serve {}", DiagnosticProbes::busPath);
    }
}

DiagnosticProbesBus::~DiagnosticProbesBus()
{
    if (connection_.objectRegisteredAt(busPath()) == this) {
        connection_.unregisterObject(busPath());
    }
    for (auto name : DiagnosticProbes::names) {
        connection_.disconnect(
            QString(), QString(), busInterface(), latin1(name), this, SLOT(received(QDBusMessage)));
    }
}

QString DiagnosticProbesBus::introspect(const QString&) const
{
    QString methods;
    for (auto name : DiagnosticProbes::names) {
        methods += QStringLiteral("<method name=\"%1\"/>").arg(latin1(name));
    }
    return QStringLiteral("<interface name=\"%1\">%2</interface>").arg(busInterface(), methods);
}

bool DiagnosticProbesBus::handleMessage(const QDBusMessage& message, const QDBusConnection&)
{
    if (message.type() != QDBusMessage::MethodCallMessage || message.interface() != busInterface()
        || !isProbe(message.member()) || !message.arguments().isEmpty()) {
        return false;
    }
    runIfOurs(message);
    return true;
}

void DiagnosticProbesBus::received(const QDBusMessage& message)
{
    runIfOurs(message);
}

void DiagnosticProbesBus::runIfOurs(const QDBusMessage& message)
{
    auto question = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
        QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus"),
        QStringLiteral("GetConnectionUnixUser"));
    question << message.service();
    auto* watcher = new QDBusPendingCallWatcher(connection_.asyncCall(question), this);
    connect(
        watcher, &QDBusPendingCallWatcher::finished, this, [this, message](QDBusPendingCallWatcher* call) {
            call->deleteLater();
            auto probe = message.member().toStdString();
            QDBusPendingReply<uint> reply = *call;
            if (reply.isError()) {
                busLog().error("gguf probe {} ignored: its sender is unknown ({})", probe,
                    reply.error().message().toStdString());
                answer(message,
                    message.createErrorReply(QDBusError::AccessDenied, QStringLiteral("unknown sender")));
                return;
            }
            if (reply.value() != ownUser_) {
                busLog().info("gguf probe {} ignored: sent by user {}", probe, reply.value());
                answer(message,
                    message.createErrorReply(QDBusError::AccessDenied, QStringLiteral("another user")));
                return;
            }
            probes_.run(probe);
            answer(message, message.createReply());
        });
}

void DiagnosticProbesBus::answer(const QDBusMessage& message, const QDBusMessage& reply)
{
    if (message.type() == QDBusMessage::MethodCallMessage) {
        connection_.send(reply);
    }
}

} // namespace tessary
