#include "Platform/Session/LogindSystemSession.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QDBusVariant>

#include <cstdlib>
#include <unistd.h>
#include <utility>

namespace tessary::platform {
namespace {

const QString logindService = QStringLiteral("org.freedesktop.login1");
const QString logindPath = QStringLiteral("/org/freedesktop/login1");
const QString managerInterface = QStringLiteral("org.freedesktop.login1.Manager");
const QString sessionInterface = QStringLiteral("org.freedesktop.login1.Session");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString screenSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString screenSaverInterface = QStringLiteral("org.freedesktop.ScreenSaver");

QDBusMessage managerCall(const QString& method)
{
    return QDBusMessage::createMethodCall(logindService, logindPath, managerInterface, method);
}

std::optional<std::string> environmentSessionID()
{
    const char* value = std::getenv("XDG_SESSION_ID");
    if (!value || !*value) {
        return std::nullopt;
    }
    return std::string(value);
}

} // namespace

LogindSystemSession::LogindSystemSession(QDBusConnection systemBus, QDBusConnection sessionBus,
    std::optional<std::string> sessionID, QObject* parent)
    : QObject(parent)
    , system_(std::move(systemBus))
    , session_(std::move(sessionBus))
{
    system_.connect(logindService, logindPath, managerInterface, QStringLiteral("PrepareForSleep"), this,
        SLOT(prepareForSleep(bool)));
    system_.connect(logindService, logindPath, managerInterface, QStringLiteral("PrepareForShutdown"), this,
        SLOT(prepareForShutdown(bool)));
    session_.connect(QString(), screenSaverPath, screenSaverInterface, QStringLiteral("ActiveChanged"), this,
        SLOT(screenSaverActiveChanged(bool)));
    sessionPath_ = findSessionPath(sessionID ? sessionID : environmentSessionID());
    watchSession();
    takeDelay(DelayKind::sleep);
    takeDelay(DelayKind::shutdown);
}

LogindSystemSession::~LogindSystemSession() = default;

void LogindSystemSession::addHandler(Handler handler)
{
    handlers_.push_back(std::move(handler));
}

void LogindSystemSession::releaseSleepDelay()
{
    ++sleepDelayGeneration_;
    sleepDelay_ = QDBusUnixFileDescriptor();
}

QString LogindSystemSession::findSessionPath(const std::optional<std::string>& sessionID)
{
    auto call = sessionID ? managerCall(QStringLiteral("GetSession")) << QString::fromStdString(*sessionID)
                          : managerCall(QStringLiteral("GetSessionByPID")) << quint32(::getpid());
    QDBusReply<QDBusObjectPath> reply = system_.call(call);
    if (!reply.isValid()) {
        log_.error("session: our login session is unknown, so user switches and locks go unseen: {}",
            reply.error().message().toStdString());
        return {};
    }
    return reply.value().path();
}

void LogindSystemSession::watchSession()
{
    if (sessionPath_.isEmpty()) {
        return;
    }
    system_.connect(
        logindService, sessionPath_, sessionInterface, QStringLiteral("Lock"), this, SLOT(sessionLocked()));
    system_.connect(logindService, sessionPath_, sessionInterface, QStringLiteral("Unlock"), this,
        SLOT(sessionUnlocked()));
    system_.connect(logindService, sessionPath_, propertiesInterface, QStringLiteral("PropertiesChanged"),
        this, SLOT(sessionPropertiesChanged(QString, QVariantMap, QStringList)));
    auto get = QDBusMessage::createMethodCall(
                   logindService, sessionPath_, propertiesInterface, QStringLiteral("Get"))
        << sessionInterface << QStringLiteral("Active");
    QDBusReply<QDBusVariant> active = system_.call(get);
    if (active.isValid()) {
        active_ = active.value().variant().toBool();
    }
}

void LogindSystemSession::takeDelay(DelayKind kind)
{
    bool sleep = kind == DelayKind::sleep;
    auto call = managerCall(QStringLiteral("Inhibit"))
        << (sleep ? QStringLiteral("sleep") : QStringLiteral("shutdown")) << QString::fromLatin1(inhibitorWho)
        << (sleep ? QStringLiteral("Finishing the take in progress")
                  : QStringLiteral("Saving your work before the computer shuts down"))
        << QStringLiteral("delay");
    auto* watcher = new QDBusPendingCallWatcher(system_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
        [this, sleep, generation = sleepDelayGeneration_](QDBusPendingCallWatcher* finished) {
            finished->deleteLater();
            QDBusPendingReply<QDBusUnixFileDescriptor> reply = *finished;
            if (reply.isError()) {
                log_.error("session: no {} delay: {}", sleep ? "sleep" : "shutdown",
                    reply.error().message().toStdString());
                return;
            }
            if (!sleep) {
                shutdownDelay_ = reply.value();
            } else if (generation == sleepDelayGeneration_) {
                sleepDelay_ = reply.value();
            }
        });
}

void LogindSystemSession::prepareForSleep(bool start)
{
    if (start) {
        report(SessionEvent::willSleep);
        return;
    }
    if (!holdsSleepDelay()) {
        takeDelay(DelayKind::sleep);
    }
    report(SessionEvent::didWake);
}

void LogindSystemSession::prepareForShutdown(bool start)
{
    if (start) {
        report(SessionEvent::shutdownRequested);
    }
}

void LogindSystemSession::sessionLocked()
{
    setLocked(true);
}

void LogindSystemSession::sessionUnlocked()
{
    setLocked(false);
}

void LogindSystemSession::screenSaverActiveChanged(bool active)
{
    setLocked(active);
}

void LogindSystemSession::sessionPropertiesChanged(
    const QString& interface, const QVariantMap& changed, const QStringList&)
{
    auto active = changed.find(QStringLiteral("Active"));
    if (interface == sessionInterface && active != changed.end()) {
        setActive(active->toBool());
    }
}

void LogindSystemSession::setLocked(bool locked)
{
    if (locked == locked_) {
        return;
    }
    locked_ = locked;
    report(locked ? SessionEvent::screenLocked : SessionEvent::screenUnlocked);
}

void LogindSystemSession::setActive(bool active)
{
    if (active == active_) {
        return;
    }
    active_ = active;
    report(active ? SessionEvent::sessionBecameActive : SessionEvent::sessionResigned);
}

void LogindSystemSession::report(SessionEvent event) const
{
    for (const auto& handler : handlers_) {
        handler(event);
    }
}

} // namespace tessary::platform
