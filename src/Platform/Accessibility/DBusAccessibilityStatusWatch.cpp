#include "Platform/Accessibility/DBusAccessibilityStatusWatch.h"

#include <QDBusConnection>

namespace tessary::platform {

DBusAccessibilityStatusWatch::DBusAccessibilityStatusWatch()
{
    QDBusConnection::sessionBus().connect(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"), this,
        SLOT(handlePropertiesChanged(QString, QVariantMap, QStringList)));
}

void DBusAccessibilityStatusWatch::setChangeHandler(std::function<void()> handler)
{
    handler_ = std::move(handler);
}

void DBusAccessibilityStatusWatch::handlePropertiesChanged(
    const QString& interface, const QVariantMap&, const QStringList&)
{
    if (interface == QStringLiteral("org.a11y.Status") && handler_) {
        handler_();
    }
}

} // namespace tessary::platform
