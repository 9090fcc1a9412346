#include "Onboarding/LaunchTipDemoAccessible.h"

#include "Onboarding/LaunchTipDemo.h"

namespace tessary {

namespace {

QAccessibleInterface* tipDemoAccessibleFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("tessary::LaunchTipDemo")) {
        if (auto* demo = qobject_cast<LaunchTipDemo*>(object)) {
            return new LaunchTipDemoAccessible(*demo);
        }
    }
    return nullptr;
}

} // namespace

LaunchTipDemoAccessible::LaunchTipDemoAccessible(LaunchTipDemo& demo)
    : QAccessibleWidget(&demo, QAccessible::Animation)
{
}

void LaunchTipDemoAccessible::install()
{
    static const bool installed = [] {
        QAccessible::installFactory(tipDemoAccessibleFactory);
        return true;
    }();
    static_cast<void>(installed);
}

} // namespace tessary
