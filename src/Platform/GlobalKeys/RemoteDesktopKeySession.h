#pragma once

#include "Platform/Input/SyntheticKeySession.h"

#include <QDBusConnection>
#include <QString>

#include <cstdint>
#include <vector>

namespace tessary::platform {

// A synthetic keyboard session over a started RemoteDesktop portal session: every key is sent as its keysym
// and the call waits for the portal's answer; the chord's modifiers are their left-hand keys.
class RemoteDesktopKeySession final : public SyntheticKeySession {
public:
    RemoteDesktopKeySession(QDBusConnection connection, QString portalOwner, QString sessionHandle);

    void keyDown(const KeyChord& chord) override;
    void keyUp(const KeyChord& chord) override;
    void typeText(std::string_view text) override;

private:
    static std::vector<std::uint32_t> modifierKeysyms(const KeyModifiers& modifiers);
    // Throws SyntheticInputError (eventRejected) when the portal refuses the key.
    void send(std::uint32_t keysym, bool pressed);

    QDBusConnection connection_;
    QString portalOwner_;
    QString sessionHandle_;
};

} // namespace tessary::platform
