#pragma once

#include <QDBusArgument>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariantMap>

namespace tessary::platform {

// One shortcut as the GlobalShortcuts portal takes and answers it, the D-Bus struct (sa{sv}): its id and its
// properties ("description", "preferred_trigger", "trigger_description").
struct PortalShortcut {
    QString id;
    QVariantMap properties;

    // Registers the struct and its list with QtDBus; safe to call more than once.
    static void registerTypes();
};

QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut);
const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut);

} // namespace tessary::platform

Q_DECLARE_METATYPE(tessary::platform::PortalShortcut)
