#pragma once

#include "App/DesktopPermissionRecords.h"
#include "Foundation/Clock.h"
#include "Platform/Tray/QtTrayIcon.h"
#include "Shell/DiagnosticsSnapshotSource.h"
#include "Shell/MenuBarController.h"
#include "Shell/MonitorPermissionControl.h"
#include "Shell/PermissionRepair.h"

#include <QPointer>

#include <optional>

namespace tessary {

class AppState;
class OnboardingStatus;
class SystemServices;

namespace platform {
class AccessibilityClient;
}

// The facts of the live service graph that the tray's snapshot reads; none once the graph is gone.
std::optional<DiagnosticsSnapshotSource::ServiceFacts> menuBarServiceFacts(
    const QPointer<SystemServices>& services);

// The application's tray item over the live service graph: the desktop's tray, the snapshot, the permission
// fix and repair rows, and the controller that follows the grants, the speech download and the key status.
// Everything given must outlive it. Main thread only.
class MenuBarItem {
public:
    MenuBarItem(AppState& state, const OnboardingStatus& onboarding, SystemServices& services,
        platform::AccessibilityClient& accessibility, Clock& clock);
    MenuBarItem(const MenuBarItem&) = delete;
    MenuBarItem& operator=(const MenuBarItem&) = delete;

    MenuBarController& controller() { return controller_; }

private:
    PermissionRepair::Hooks repairHooks(AppState& state, SystemServices& services);

    QPointer<SystemServices> services_;
    platform::QtTrayIcon tray_;
    DiagnosticsSnapshotSource snapshots_;
    MonitorPermissionControl permissions_;
    DesktopPermissionRecords records_;
    PermissionRepair repair_;
    MenuBarController controller_;
};

} // namespace tessary
