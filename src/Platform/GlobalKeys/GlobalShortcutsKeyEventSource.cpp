#include "Platform/GlobalKeys/GlobalShortcutsKeyEventSource.h"

#include "Platform/GlobalKeys/PortalRequest.h"
#include "Platform/GlobalKeys/PortalShortcut.h"

#include <QDBusConnectionInterface>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QList>
#include <QPointer>
#include <QVariant>

#include <utility>

namespace tessary::platform {
namespace {

QString latin1(const char* text)
{
    return QString::fromLatin1(text);
}

} // namespace

GlobalShortcutsKeyEventSource::GlobalShortcutsKeyEventSource(QDBusConnection connection, CurrentStroke stroke)
    : connection_(std::move(connection))
    , stroke_(std::move(stroke))
{
    PortalShortcut::registerTypes();
}

GlobalShortcutsKeyEventSource::~GlobalShortcutsKeyEventSource()
{
    closeSession();
}

bool GlobalShortcutsKeyEventSource::isOffered(const QDBusConnection& connection)
{
    auto get = QDBusMessage::createMethodCall(latin1(portalService), latin1(portalPath),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << latin1(portalInterface) << QStringLiteral("version");
    const QDBusReply<QDBusVariant> version = connection.call(get, QDBus::Block, answerTimeoutMs);
    return version.isValid() && version.value().variant().toUInt() >= 1;
}

void GlobalShortcutsKeyEventSource::startListening(Handler handler)
{
    handler_ = std::move(handler);
    if (state_ == State::idle || state_ == State::failed)
        createSession();
}

void GlobalShortcutsKeyEventSource::stopListening()
{
    handler_ = nullptr;
    pendingRelease_.reset();
}

void GlobalShortcutsKeyEventSource::createSession()
{
    const auto owner = connection_.interface()->serviceOwner(latin1(portalService));
    if (!owner.isValid()) {
        log_.error("global shortcuts: no desktop portal answers on the session bus");
        setState(State::failed);
        return;
    }
    portalOwner_ = owner.value();
    setState(State::creatingSession);
    // Plasma 5.27's portal registers only the shortcuts given with the session; BindShortcuts there reports
    // them and opens the shortcut settings. Other portals take them from BindShortcuts.
    const QVariantMap options { { QStringLiteral("session_handle_token"), PortalRequest::newToken() },
        { QStringLiteral("shortcuts"), QVariant::fromValue(dictationShortcuts()) } };
    PortalRequest::call(connection_, portalOwner_, latin1(portalInterface), QStringLiteral("CreateSession"),
        {}, options, [self = QPointer(this)](unsigned code, const QVariantMap& results) {
            if (self)
                self->sessionCreated(code, results);
        });
}

void GlobalShortcutsKeyEventSource::sessionCreated(unsigned code, const QVariantMap& results)
{
    sessionHandle_ = results.value(QStringLiteral("session_handle")).toString();
    if (code != PortalRequest::succeeded || sessionHandle_.isEmpty()) {
        log_.error("global shortcuts: the portal created no session (response {})", code);
        setState(State::failed);
        return;
    }
    subscribe("Activated", SLOT(onActivated(QDBusMessage)));
    subscribe("Deactivated", SLOT(onDeactivated(QDBusMessage)));
    bindShortcut();
}

QList<PortalShortcut> GlobalShortcutsKeyEventSource::dictationShortcuts()
{
    return { { latin1(shortcutId),
        { { QStringLiteral("description"), QStringLiteral("Hold to dictate") } } } };
}

void GlobalShortcutsKeyEventSource::bindShortcut()
{
    setState(State::binding);
    const QVariantList arguments { QVariant::fromValue(QDBusObjectPath(sessionHandle_)),
        QVariant::fromValue(dictationShortcuts()), QString() };
    PortalRequest::call(connection_, portalOwner_, latin1(portalInterface), QStringLiteral("BindShortcuts"),
        arguments, {}, [self = QPointer(this)](unsigned code, const QVariantMap& results) {
            if (self)
                self->shortcutBound(code, results);
        });
}

void GlobalShortcutsKeyEventSource::shortcutBound(unsigned code, const QVariantMap& results)
{
    if (code != PortalRequest::succeeded) {
        log_.error("global shortcuts: the dictation shortcut was not bound (response {})", code);
        closeSession();
        setState(State::failed);
        return;
    }
    const auto bound = qdbus_cast<QList<PortalShortcut>>(results.value(QStringLiteral("shortcuts")));
    for (const auto& shortcut : bound) {
        if (shortcut.id != latin1(shortcutId))
            continue;
        // Without a preferred key, Plasma 5.27's portal leaves the shortcut without one until the user gives
        // it one in the shortcut settings it opens.
        const auto trigger = shortcut.properties.value(QStringLiteral("trigger_description")).toString();
        if (trigger.isEmpty())
            log_.info(
                "global shortcuts: the dictation shortcut has no key yet; give it one in your desktop's "
                "shortcut settings");
        else
            log_.info("global shortcuts: the dictation key is {}", trigger.toStdString());
    }
    setState(State::bound);
}

void GlobalShortcutsKeyEventSource::onActivated(const QDBusMessage& message)
{
    if (!isOurs(message) || !handler_ || pendingRelease_)
        return;
    const auto stroke = stroke_();
    pendingRelease_ = stroke.release;
    auto handler = handler_;
    handler(stroke.press);
}

void GlobalShortcutsKeyEventSource::onDeactivated(const QDBusMessage& message)
{
    if (!isOurs(message) || !handler_ || !pendingRelease_)
        return;
    const auto release = *std::exchange(pendingRelease_, std::nullopt);
    auto handler = handler_;
    handler(release);
}

bool GlobalShortcutsKeyEventSource::isOurs(const QDBusMessage& message) const
{
    const auto arguments = message.arguments();
    return message.service() == portalOwner_ && arguments.size() >= 2
        && qvariant_cast<QDBusObjectPath>(arguments.at(0)).path() == sessionHandle_
        && arguments.at(1).toString() == latin1(shortcutId);
}

void GlobalShortcutsKeyEventSource::subscribe(const char* signal, const char* slot)
{
    connection_.connect(
        portalOwner_, latin1(portalPath), latin1(portalInterface), latin1(signal), this, slot);
}

void GlobalShortcutsKeyEventSource::closeSession()
{
    if (sessionHandle_.isEmpty())
        return;
    connection_.disconnect(portalOwner_, latin1(portalPath), latin1(portalInterface),
        QStringLiteral("Activated"), this, SLOT(onActivated(QDBusMessage)));
    connection_.disconnect(portalOwner_, latin1(portalPath), latin1(portalInterface),
        QStringLiteral("Deactivated"), this, SLOT(onDeactivated(QDBusMessage)));
    PortalRequest::closeSession(connection_, portalOwner_, sessionHandle_);
    sessionHandle_.clear();
    pendingRelease_.reset();
}

void GlobalShortcutsKeyEventSource::setState(State state)
{
    if (state == state_)
        return;
    state_ = state;
    if (onStateChange)
        onStateChange(state);
}

} // namespace tessary::platform
