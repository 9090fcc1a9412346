#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QString>

#include <sys/types.h>

namespace tessary {

class DiagnosticProbes;

// The session-bus doors of the diagnostic probes, both on the probes' interface with the probe's name as
// member: a signal from anywhere, and a method call (no arguments, empty reply) on the probes' object path
// of the connection, so at the application's bus name. A caller that waits for the reply is still on the
// bus when it is checked, which a signal's sender, such as a script's one-shot `dbus-send`, need not be.
// A probe runs only once the bus daemon has confirmed that the sender runs as `ownUser`; a message from
// any other account, or one whose sender cannot be established, runs nothing, and its call is refused.
// A call is answered after the check; the probe itself runs on as a task of its own.
class DiagnosticProbesBus final : public QDBusVirtualObject {
    Q_OBJECT

public:
    // The probes must outlive this object.
    DiagnosticProbesBus(
        DiagnosticProbes& probes, QDBusConnection connection, uid_t ownUser, QObject* parent = nullptr);
    ~DiagnosticProbesBus() override;

    // Every probe signal is subscribed and the object path is served.
    bool isListening() const { return listening_; }

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private Q_SLOTS:
    void received(const QDBusMessage& message);

private:
    void runIfOurs(const QDBusMessage& message);
    void answer(const QDBusMessage& message, const QDBusMessage& reply);

    DiagnosticProbes& probes_;
    QDBusConnection connection_;
    uid_t ownUser_;
    bool listening_ = true;
};

} // namespace tessary
