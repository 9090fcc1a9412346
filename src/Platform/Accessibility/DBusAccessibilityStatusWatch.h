#pragma once

#include "Platform/Accessibility/AccessibilityStatusWatch.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace tessary::platform {

// PropertiesChanged of org.a11y.Status on the session bus's accessibility-bus object. Created on the main
// thread.
class DBusAccessibilityStatusWatch final : public QObject, public AccessibilityStatusWatch {
    Q_OBJECT

public:
    DBusAccessibilityStatusWatch();

    void setChangeHandler(std::function<void()> handler) override;

private Q_SLOTS:
    void handlePropertiesChanged(
        const QString& interface, const QVariantMap& changed, const QStringList& invalidated);

private:
    std::function<void()> handler_;
};

} // namespace tessary::platform
