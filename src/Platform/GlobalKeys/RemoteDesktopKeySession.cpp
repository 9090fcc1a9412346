#include "Platform/GlobalKeys/RemoteDesktopKeySession.h"

#include "Platform/GlobalKeys/RemoteDesktopKeyboard.h"
#include "Platform/Input/SyntheticInputError.h"
#include "Platform/Input/TextKeysyms.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QVariantMap>

#include <utility>
#include <xkbcommon/xkbcommon-keysyms.h>

namespace tessary::platform {

RemoteDesktopKeySession::RemoteDesktopKeySession(
    QDBusConnection connection, QString portalOwner, QString sessionHandle)
    : connection_(std::move(connection))
    , portalOwner_(std::move(portalOwner))
    , sessionHandle_(std::move(sessionHandle))
{
}

void RemoteDesktopKeySession::keyDown(const KeyChord& chord)
{
    for (auto keysym : modifierKeysyms(chord.modifiers)) {
        send(keysym, true);
    }
    send(chord.keysym, true);
}

void RemoteDesktopKeySession::keyUp(const KeyChord& chord)
{
    send(chord.keysym, false);
    const auto modifiers = modifierKeysyms(chord.modifiers);
    for (auto keysym = modifiers.rbegin(); keysym != modifiers.rend(); ++keysym) {
        send(*keysym, false);
    }
}

void RemoteDesktopKeySession::typeText(std::string_view text)
{
    for (auto keysym : keysymsForText(text)) {
        send(keysym, true);
        send(keysym, false);
    }
}

std::vector<std::uint32_t> RemoteDesktopKeySession::modifierKeysyms(const KeyModifiers& modifiers)
{
    std::vector<std::uint32_t> keysyms;
    if (modifiers.control) {
        keysyms.push_back(XKB_KEY_Control_L);
    }
    if (modifiers.shift) {
        keysyms.push_back(XKB_KEY_Shift_L);
    }
    if (modifiers.alt) {
        keysyms.push_back(XKB_KEY_Alt_L);
    }
    if (modifiers.super) {
        keysyms.push_back(XKB_KEY_Super_L);
    }
    return keysyms;
}

void RemoteDesktopKeySession::send(std::uint32_t keysym, bool pressed)
{
    auto message = QDBusMessage::createMethodCall(portalOwner_,
        QString::fromLatin1(RemoteDesktopKeyboard::portalPath),
        QString::fromLatin1(RemoteDesktopKeyboard::portalInterface), QStringLiteral("NotifyKeyboardKeysym"));
    message << QVariant::fromValue(QDBusObjectPath(sessionHandle_)) << QVariantMap()
            << static_cast<int>(keysym) << static_cast<unsigned>(pressed ? 1 : 0);
    const auto reply = connection_.call(message, QDBus::Block, RemoteDesktopKeyboard::answerTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        throw SyntheticInputError(SyntheticInputError::Case::eventRejected,
            "the portal refused a key: " + reply.errorMessage().toStdString());
    }
}

} // namespace tessary::platform
