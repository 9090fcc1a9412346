#pragma once

#include "App/Permission.h"

#include <functional>

namespace tessary {

// The system's stored decisions about the application's grants, which a repair clears so the system asks
// again. The Linux desktop keeps none: there canReset() is false and nothing is reset.
class PermissionRecords {
public:
    virtual ~PermissionRecords() = default;
    virtual bool canReset() const = 0;
    // Clears the stored decision and then runs `completion` on the main thread; does nothing (and never
    // runs it) when nothing can be reset.
    virtual void reset(Permission permission, std::function<void()> completion) = 0;
};

} // namespace tessary
