#include "Shell/MonitorPermissionControl.h"

#include "App/PermissionsMonitor.h"
#include "Platform/Accessibility/AccessibilityClient.h"

namespace tessary {

MonitorPermissionControl::MonitorPermissionControl(
    PermissionsMonitor& monitor, platform::AccessibilityClient& accessibility)
    : monitor_(monitor)
    , accessibility_(accessibility)
{
}

bool MonitorPermissionControl::isMissing(Permission permission) const
{
    return monitor_.isMissing(permission);
}

bool MonitorPermissionControl::accessibilityTrusted() const
{
    return accessibility_.isTrusted();
}

void MonitorPermissionControl::requestAccess(Permission permission)
{
    request_ = spawn(mainExecutor(), monitor_.requestAccess(permission));
}

void MonitorPermissionControl::openSettings(Permission permission)
{
    monitor_.openSettings(permission);
}

void MonitorPermissionControl::refreshNow()
{
    monitor_.resetStreak();
    refresh_ = spawn(mainExecutor(), monitor_.refresh());
    monitor_.startPolling();
}

} // namespace tessary
