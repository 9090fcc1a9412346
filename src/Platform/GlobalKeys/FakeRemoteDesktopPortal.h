#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QString>
#include <QStringList>
#include <QThread>

#include <mutex>

namespace tessary::platform {

// The portal side of the RemoteDesktop interface for tests, served on a connection of its own under the
// portal's bus name: sessions, device selection and start answer through Request objects as the real portal
// does, with the response code of Start tests choose (1 as when the user dismisses the dialog); the keysyms
// it is sent are recorded. It answers on a thread of its own, as a portal in another process would.
class FakeRemoteDesktopPortal final : public QDBusVirtualObject {
public:
    explicit FakeRemoteDesktopPortal(QDBusConnection connection);
    ~FakeRemoteDesktopPortal() override;

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

    // The response code of the next Start.
    void setStartResponse(unsigned code);

    QStringList createdSessions() const;
    QStringList closedSessions() const;
    // "<session> <types>" of every SelectDevices.
    QStringList selectedDevices() const;
    // "<session> <keysym in hex> <state>" of every NotifyKeyboardKeysym.
    QStringList keysyms() const;

    // Closes `session` from the portal's side, as when the user revokes it.
    void closeSession(const QString& session);

private:
    void createSession(const QDBusMessage& message);
    void selectDevices(const QDBusMessage& message);
    void start(const QDBusMessage& message);
    void notifyKeysym(const QDBusMessage& message);
    void respond(const QDBusMessage& call, const QString& token, unsigned code, const QVariantMap& results);

    QDBusConnection connection_;
    QThread thread_;
    mutable std::mutex mutex_;
    unsigned startResponse_ = 0;
    QStringList createdSessions_;
    QStringList closedSessions_;
    QStringList selectedDevices_;
    QStringList keysyms_;
};

} // namespace tessary::platform
