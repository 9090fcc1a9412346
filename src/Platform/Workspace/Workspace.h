#pragma once

#include "Platform/Workspace/RunningApplication.h"

#include <optional>

namespace tessary::platform {

// The desktop's view of running applications. Used on the main thread.
class Workspace {
public:
    virtual ~Workspace() = default;

    // The application that owns the active window, or none.
    virtual std::optional<RunningApplication> frontmostApplication() = 0;
};

} // namespace tessary::platform
