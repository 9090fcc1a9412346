#include "Platform/GlobalKeys/PortalRequest.h"

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include <utility>

namespace tessary::platform {
namespace {

const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");

} // namespace

QString PortalRequest::newToken()
{
    static unsigned next = 0;
    return QStringLiteral("tessary%1").arg(++next);
}

void PortalRequest::closeSession(
    QDBusConnection connection, const QString& portalOwner, const QString& sessionHandle)
{
    connection.asyncCall(QDBusMessage::createMethodCall(portalOwner, sessionHandle,
        QStringLiteral("org.freedesktop.portal.Session"), QStringLiteral("Close")));
}

QString PortalRequest::handlePath(const QString& uniqueName, const char* kind, const QString& token)
{
    auto sender = uniqueName.mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return QStringLiteral("/org/freedesktop/portal/desktop/%1/%2/%3").arg(QLatin1String(kind), sender, token);
}

PortalRequest::PortalRequest(QDBusConnection connection, QString portalOwner, Completion completion)
    : connection_(std::move(connection))
    , portalOwner_(std::move(portalOwner))
    , completion_(std::move(completion))
{
}

void PortalRequest::call(QDBusConnection connection, const QString& portalOwner, const QString& interface,
    const QString& method, QVariantList arguments, QVariantMap options, Completion completion)
{
    auto* request = new PortalRequest(connection, portalOwner, std::move(completion));
    const auto token = newToken();
    request->listenAt(handlePath(connection.baseService(), "request", token));
    options.insert(QStringLiteral("handle_token"), token);
    auto message = QDBusMessage::createMethodCall(portalOwner, portalPath, interface, method);
    arguments.append(options);
    message.setArguments(arguments);
    auto* watcher = new QDBusPendingCallWatcher(connection.asyncCall(message), request);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, request, [request, watcher] {
        watcher->deleteLater();
        QDBusPendingReply<QDBusObjectPath> reply = *watcher;
        if (reply.isError())
            request->finish(failed, {});
        else if (reply.value().path() != request->path_)
            request->listenAt(reply.value().path());
    });
}

void PortalRequest::listenAt(const QString& path)
{
    if (!path_.isEmpty())
        connection_.disconnect(portalOwner_, path_, requestInterface, QStringLiteral("Response"), this,
            SLOT(onResponse(QDBusMessage)));
    path_ = path;
    connection_.connect(portalOwner_, path_, requestInterface, QStringLiteral("Response"), this,
        SLOT(onResponse(QDBusMessage)));
}

void PortalRequest::onResponse(const QDBusMessage& message)
{
    const auto arguments = message.arguments();
    if (message.service() != portalOwner_ || message.path() != path_ || arguments.size() != 2)
        return;
    finish(arguments.at(0).toUInt(), qdbus_cast<QVariantMap>(arguments.at(1)));
}

void PortalRequest::finish(unsigned code, const QVariantMap& results)
{
    if (finished_)
        return;
    finished_ = true;
    connection_.disconnect(portalOwner_, path_, requestInterface, QStringLiteral("Response"), this,
        SLOT(onResponse(QDBusMessage)));
    auto completion = std::move(completion_);
    deleteLater();
    completion(code, results);
}

} // namespace tessary::platform
