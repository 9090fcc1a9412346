#pragma once

#include "Shell/PermissionControl.h"

#include <set>
#include <vector>

namespace tessary {

// Permissions as plain fields; records every request.
class FakePermissionControl final : public PermissionControl {
public:
    bool isMissing(Permission permission) const override { return missing.count(permission) != 0; }
    bool microphoneUndetermined() const override { return undetermined; }
    bool accessibilityTrusted() const override { return trusted; }
    void requestAccess(Permission permission) override { requests.push_back(permission); }
    void openSettings(Permission permission) override { settingsOpened.push_back(permission); }
    void refreshNow() override { ++refreshes; }

    std::set<Permission> missing;
    bool undetermined = false;
    bool trusted = false;
    std::vector<Permission> requests;
    std::vector<Permission> settingsOpened;
    int refreshes = 0;
};

} // namespace tessary
