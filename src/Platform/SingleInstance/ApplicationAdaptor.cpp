#include "Platform/SingleInstance/ApplicationAdaptor.h"

namespace tessary::platform {

ApplicationAdaptor::ApplicationAdaptor(QObject* parent, std::function<void()> activate)
    : QDBusAbstractAdaptor(parent)
    , activate_(std::move(activate))
{
}

void ApplicationAdaptor::Activate(const QVariantMap&)
{
    activate_();
}

} // namespace tessary::platform
