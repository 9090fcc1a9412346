#include "Shell/AppDelegate.h"

#include "App/AppState.h"
#include "Components/MainWindowOpener.h"
#include "Pill/PillController.h"
#include "Shell/LifecycleServices.h"
#include "Shell/SystemLifecycleObservers.h"

#include <QObject>

#include <utility>

namespace tessary {

AppDelegate::AppDelegate(AppState& state)
    : state_(state)
{
}

AppDelegate::~AppDelegate()
{
    disconnectPermissionSubscriptions();
}

void AppDelegate::applicationDidFinishLaunching(LaunchSequence::Parts parts)
{
    if (launched_) {
        return;
    }
    launched_ = true;
    LaunchSequence::run(*this, std::move(parts));
}

void AppDelegate::userNotificationCenterDidReceive()
{
    MainWindowOpener::shared().openUpdates(state_);
}

void AppDelegate::disconnectPermissionSubscriptions()
{
    QObject::disconnect(permissionSubscriptions_.permissions);
    QObject::disconnect(permissionSubscriptions_.heartbeat);
}

} // namespace tessary
