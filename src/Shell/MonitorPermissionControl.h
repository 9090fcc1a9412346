#pragma once

#include "Foundation/Task.h"
#include "Shell/PermissionControl.h"

namespace tessary {

class PermissionsMonitor;
namespace platform {
class AccessibilityClient;
}

// The permission operations over the shared permissions monitor. The Linux desktop asks no per-application
// microphone question (the grant is the sound server's capture source), so the microphone is never
// undetermined here and its fix always opens the settings.
class MonitorPermissionControl final : public PermissionControl {
public:
    MonitorPermissionControl(PermissionsMonitor& monitor, platform::AccessibilityClient& accessibility);

    bool isMissing(Permission permission) const override;
    bool microphoneUndetermined() const override { return false; }
    bool accessibilityTrusted() const override;
    void requestAccess(Permission permission) override;
    void openSettings(Permission permission) override;
    void refreshNow() override;

private:
    PermissionsMonitor& monitor_;
    platform::AccessibilityClient& accessibility_;
    Task<void> request_;
    Task<void> refresh_;
};

} // namespace tessary
