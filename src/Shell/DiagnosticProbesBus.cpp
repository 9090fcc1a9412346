#include "Shell/DiagnosticProbesBus.h"

#include "Foundation/Logger.h"
#include "Shell/DiagnosticProbes.h"

#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>

namespace tessary {

namespace {

const Logger& busLog()
{
    static const Logger logger("wordmere", "dictation");
    return logger;
}

QString busInterface()
{
    return QString::fromLatin1(
        DiagnosticProbes::busInterface.data(), qsizetype(DiagnosticProbes::busInterface.size()));
}

} // namespace

DiagnosticProbesBus::DiagnosticProbesBus(
    DiagnosticProbes& probes, QDBusConnection connection, uid_t ownUser, QObject* parent)
    : QObject(parent)
    , probes_(probes)
    , connection_(std::move(connection))
    , ownUser_(ownUser)
{
    for (auto name : DiagnosticProbes::names) {
        auto member = QString::fromLatin1(name.data(), qsizetype(name.size()));
        // Any sender and any object path: the sender is checked when the signal arrives.
        listening_ = connection_.connect(
                         QString(), QString(), busInterface(), member, this, SLOT(received(QDBusMessage)))
            && listening_;
    }
    if (!listening_) {
        busLog().error("gguf probes: the session bus refused the subscription");
    }
}

DiagnosticProbesBus::~DiagnosticProbesBus()
{
    for (auto name : DiagnosticProbes::names) {
        auto member = QString::fromLatin1(name.data(), qsizetype(name.size()));
        connection_.disconnect(
            QString(), QString(), busInterface(), member, this, SLOT(received(QDBusMessage)));
    }
}

void DiagnosticProbesBus::received(const QDBusMessage& message)
{
    runIfOurs(message.service(), message.member());
}

void DiagnosticProbesBus::runIfOurs(const QString& sender, const QString& probe)
{
    auto question = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
        QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus"),
        QStringLiteral("GetConnectionUnixUser"));
    question << sender;
    auto* watcher = new QDBusPendingCallWatcher(connection_.asyncCall(question), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, probe](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        QDBusPendingReply<uint> reply = *call;
        if (reply.isError()) {
            busLog().error("gguf probe {} ignored: its sender is unknown ({})", probe.toStdString(),
                reply.error().message().toStdString());
            return;
        }
        if (reply.value() != ownUser_) {
            busLog().info("gguf probe {} ignored: sent by user {}", probe.toStdString(), reply.value());
            return;
        }
        probes_.run(probe.toStdString());
    });
}

} // namespace tessary
