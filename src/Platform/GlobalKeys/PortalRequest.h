#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

namespace tessary::platform {

// One call of an xdg-desktop-portal method that answers through a Request object: it subscribes to the
// request's Response signal from the portal's own bus name before calling, so no answer is missed, and
// takes the answer from that name only. Deletes itself after the completion ran.
class PortalRequest final : public QObject {
    Q_OBJECT

public:
    // The response code and results; a failed call completes with `failed` and no results.
    using Completion = std::function<void(unsigned code, const QVariantMap& results)>;
    static constexpr unsigned succeeded = 0;
    static constexpr unsigned cancelled = 1;
    static constexpr unsigned failed = 2;

    // A fresh token for a handle_token or session_handle_token option.
    static QString newToken();
    // The object path the portal gives the request or session of `token` asked for by the bus name
    // `uniqueName` (":1.42" gives "/org/freedesktop/portal/desktop/<kind>/1_42/<token>").
    static QString handlePath(const QString& uniqueName, const char* kind, const QString& token);

    // Calls `method` of `interface` at the portal owned by `portalOwner` (a unique bus name) with
    // `arguments` followed by the options (a handle_token is added to them).
    static void call(QDBusConnection connection, const QString& portalOwner, const QString& interface,
        const QString& method, QVariantList arguments, QVariantMap options, Completion completion);
    // Asks the portal owned by `portalOwner` to close the session at `sessionHandle`, without waiting.
    static void closeSession(
        QDBusConnection connection, const QString& portalOwner, const QString& sessionHandle);

private Q_SLOTS:
    void onResponse(const QDBusMessage& message);

private:
    PortalRequest(QDBusConnection connection, QString portalOwner, Completion completion);

    void listenAt(const QString& path);
    void finish(unsigned code, const QVariantMap& results);

    QDBusConnection connection_;
    QString portalOwner_;
    QString path_;
    Completion completion_;
    bool finished_ = false;
};

} // namespace tessary::platform
