#pragma once

#include "App/PermissionRecords.h"

namespace tessary {

// The Linux desktop's records of grants: there are none, so nothing can be reset.
class DesktopPermissionRecords final : public PermissionRecords {
public:
    bool canReset() const override { return false; }
    void reset(Permission, std::function<void()>) override { }
};

} // namespace tessary
