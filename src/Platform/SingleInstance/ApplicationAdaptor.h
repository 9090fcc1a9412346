#pragma once

#include <QDBusAbstractAdaptor>
#include <QObject>
#include <QVariantMap>

#include <functional>

namespace tessary::platform {

// org.freedesktop.Application as served to later starts: only Activate, which runs the given action.
// An adaptor exports its own slots and nothing of the object it is attached to.
class ApplicationAdaptor final : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

public:
    ApplicationAdaptor(QObject* parent, std::function<void()> activate);

public Q_SLOTS:
    void Activate(const QVariantMap& platformData);

private:
    std::function<void()> activate_;
};

} // namespace tessary::platform
