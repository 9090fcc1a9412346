#pragma once

#include "App/PermissionRecords.h"

#include <vector>

namespace tessary {

// Resets at once and records what was reset.
class FakePermissionRecords final : public PermissionRecords {
public:
    bool canReset() const override { return true; }
    void reset(Permission permission, std::function<void()> completion) override
    {
        resets.push_back(permission);
        completion();
    }

    std::vector<Permission> resets;
};

} // namespace tessary
