#pragma once

#include "Foundation/Logger.h"
#include "Platform/Session/SystemSession.h"

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessary::platform {

// The session over D-Bus: sleep, wake and shutdown from systemd-logind's manager (PrepareForSleep,
// PrepareForShutdown), user switching from our logind session's Active property, and the screen lock from
// that session's Lock and Unlock signals and from org.freedesktop.ScreenSaver's ActiveChanged on the
// session bus; a lock reported by both is one change. Delay inhibitors on sleep and shutdown give the
// application the desktop's delay limit to finish a take and save; the sleep one is taken again after
// every wake. Main thread only.
class LogindSystemSession final : public QObject, public SystemSession {
    Q_OBJECT

public:
    static constexpr const char* inhibitorWho = "Tessary";

    // `sessionID` names our logind session; absent: XDG_SESSION_ID, else the session of this process.
    LogindSystemSession(QDBusConnection systemBus, QDBusConnection sessionBus,
        std::optional<std::string> sessionID = std::nullopt, QObject* parent = nullptr);
    ~LogindSystemSession() override;

    void addHandler(Handler handler) override;
    void releaseSleepDelay() override;

    bool holdsSleepDelay() const { return sleepDelay_.isValid(); }
    bool holdsShutdownDelay() const { return shutdownDelay_.isValid(); }
    // Our logind session's object path; empty when it could not be found.
    const QString& sessionPath() const { return sessionPath_; }

private Q_SLOTS:
    void prepareForSleep(bool start);
    void prepareForShutdown(bool start);
    void sessionLocked();
    void sessionUnlocked();
    void screenSaverActiveChanged(bool active);
    void sessionPropertiesChanged(
        const QString& interface, const QVariantMap& changed, const QStringList& invalidated);

private:
    enum class DelayKind { sleep, shutdown };

    QString findSessionPath(const std::optional<std::string>& sessionID);
    void watchSession();
    void takeDelay(DelayKind kind);
    void setLocked(bool locked);
    void setActive(bool active);
    void report(SessionEvent event) const;

    QDBusConnection system_;
    QDBusConnection session_;
    Logger log_ { "tessary", "session" };
    std::vector<Handler> handlers_;
    QString sessionPath_;
    QDBusUnixFileDescriptor sleepDelay_;
    QDBusUnixFileDescriptor shutdownDelay_;
    // Moves on at every release, so that a late answer to an older request is not kept.
    std::uint64_t sleepDelayGeneration_ = 0;
    bool locked_ = false;
    bool active_ = true;
};

} // namespace tessary::platform
