#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>

#include <sys/types.h>

namespace tessary {

class DiagnosticProbes;

// The session-bus door of the diagnostic probes: a signal of the probes' interface whose member names a
// probe runs it, but only once the bus daemon has confirmed that the sender runs as `ownUser`; a signal
// from any other account, or one whose sender cannot be established, runs nothing.
class DiagnosticProbesBus final : public QObject {
    Q_OBJECT

public:
    // The probes must outlive this object.
    DiagnosticProbesBus(
        DiagnosticProbes& probes, QDBusConnection connection, uid_t ownUser, QObject* parent = nullptr);
    ~DiagnosticProbesBus() override;

    // Every probe signal is subscribed.
    bool isListening() const { return listening_; }

private Q_SLOTS:
    void received(const QDBusMessage& message);

private:
    void runIfOurs(const QString& sender, const QString& probe);

    DiagnosticProbes& probes_;
    QDBusConnection connection_;
    uid_t ownUser_;
    bool listening_ = true;
};

} // namespace tessary
