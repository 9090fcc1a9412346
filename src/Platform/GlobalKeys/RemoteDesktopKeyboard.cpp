#include "Platform/GlobalKeys/RemoteDesktopKeyboard.h"

#include "Platform/GlobalKeys/PortalRequest.h"
#include "Platform/GlobalKeys/RemoteDesktopKeySession.h"
#include "Platform/Input/SyntheticInputError.h"

#include <QDBusConnectionInterface>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QPointer>
#include <QVariant>

#include <utility>

namespace tessary::platform {
namespace {

QString remoteDesktopText(const char* text)
{
    return QString::fromLatin1(text);
}

} // namespace

RemoteDesktopKeyboard::RemoteDesktopKeyboard(QDBusConnection connection)
    : connection_(std::move(connection))
{
}

RemoteDesktopKeyboard::~RemoteDesktopKeyboard()
{
    closeSession();
}

bool RemoteDesktopKeyboard::isOffered(const QDBusConnection& connection)
{
    auto get = QDBusMessage::createMethodCall(remoteDesktopText(portalService), remoteDesktopText(portalPath),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << remoteDesktopText(portalInterface) << QStringLiteral("AvailableDeviceTypes");
    const QDBusReply<QDBusVariant> types = connection.call(get, QDBus::Block, answerTimeoutMs);
    return types.isValid() && (types.value().variant().toUInt() & keyboardDevice) != 0;
}

void RemoteDesktopKeyboard::start()
{
    if (state_ != State::idle && state_ != State::failed)
        return;
    const auto owner = connection_.interface()->serviceOwner(remoteDesktopText(portalService));
    if (!owner.isValid()) {
        log_.error("remote desktop: no desktop portal answers on the session bus");
        setState(State::failed);
        return;
    }
    portalOwner_ = owner.value();
    setState(State::creatingSession);
    call("CreateSession", {}, { { QStringLiteral("session_handle_token"), PortalRequest::newToken() } },
        [](RemoteDesktopKeyboard& self, unsigned code, const QVariantMap& results) {
            self.sessionCreated(code, results);
        });
}

std::unique_ptr<SyntheticKeySession> RemoteDesktopKeyboard::openSession()
{
    if (state_ != State::started) {
        throw SyntheticInputError(
            SyntheticInputError::Case::unavailable, "the remote desktop portal has not allowed the keyboard");
    }
    return std::make_unique<RemoteDesktopKeySession>(connection_, portalOwner_, sessionHandle_);
}

void RemoteDesktopKeyboard::sessionCreated(unsigned code, const QVariantMap& results)
{
    sessionHandle_ = results.value(QStringLiteral("session_handle")).toString();
    if (code != PortalRequest::succeeded || sessionHandle_.isEmpty()) {
        sessionHandle_.clear();
        fail("created no session", code);
        return;
    }
    connection_.connect(portalOwner_, sessionHandle_, QStringLiteral("org.freedesktop.portal.Session"),
        QStringLiteral("Closed"), this, SLOT(onSessionClosed(QDBusMessage)));
    setState(State::selectingDevices);
    call("SelectDevices", { QVariant::fromValue(QDBusObjectPath(sessionHandle_)) },
        { { QStringLiteral("types"), keyboardDevice } },
        [](RemoteDesktopKeyboard& self, unsigned code, const QVariantMap&) { self.devicesSelected(code); });
}

void RemoteDesktopKeyboard::devicesSelected(unsigned code)
{
    if (code != PortalRequest::succeeded) {
        fail("offered no keyboard", code);
        return;
    }
    setState(State::starting);
    call("Start", { QVariant::fromValue(QDBusObjectPath(sessionHandle_)), QString() }, {},
        [](RemoteDesktopKeyboard& self, unsigned code, const QVariantMap& results) {
            self.started(code, results);
        });
}

void RemoteDesktopKeyboard::started(unsigned code, const QVariantMap& results)
{
    const bool keyboard = (results.value(QStringLiteral("devices")).toUInt() & keyboardDevice) != 0;
    if (code != PortalRequest::succeeded || !keyboard) {
        fail("was not allowed the keyboard", code);
        return;
    }
    log_.info("remote desktop: the keyboard is allowed");
    setState(State::started);
}

void RemoteDesktopKeyboard::fail(const char* step, unsigned code)
{
    log_.error("remote desktop: the portal {} (response {})", step, code);
    closeSession();
    setState(State::failed);
}

void RemoteDesktopKeyboard::call(const char* method, QVariantList arguments, QVariantMap options, Next next)
{
    PortalRequest::call(connection_, portalOwner_, remoteDesktopText(portalInterface),
        remoteDesktopText(method), std::move(arguments), std::move(options),
        [self = QPointer(this), next](unsigned code, const QVariantMap& results) {
            if (self)
                next(*self, code, results);
        });
}

void RemoteDesktopKeyboard::onSessionClosed(const QDBusMessage& message)
{
    if (message.service() != portalOwner_ || message.path() != sessionHandle_)
        return;
    log_.info("remote desktop: the portal closed the session");
    connection_.disconnect(portalOwner_, sessionHandle_, QStringLiteral("org.freedesktop.portal.Session"),
        QStringLiteral("Closed"), this, SLOT(onSessionClosed(QDBusMessage)));
    sessionHandle_.clear();
    setState(State::failed);
}

void RemoteDesktopKeyboard::closeSession()
{
    if (sessionHandle_.isEmpty())
        return;
    connection_.disconnect(portalOwner_, sessionHandle_, QStringLiteral("org.freedesktop.portal.Session"),
        QStringLiteral("Closed"), this, SLOT(onSessionClosed(QDBusMessage)));
    PortalRequest::closeSession(connection_, portalOwner_, sessionHandle_);
    sessionHandle_.clear();
}

void RemoteDesktopKeyboard::setState(State state)
{
    if (state == state_)
        return;
    state_ = state;
    if (onStateChange)
        onStateChange(state);
}

} // namespace tessary::platform
