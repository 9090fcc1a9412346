#pragma once

#include "Platform/Workspace/Workspace.h"

namespace tessary::platform {

// A workspace whose frontmost application tests set by hand.
class FakeWorkspace final : public Workspace {
public:
    std::optional<RunningApplication> frontmost;

    std::optional<RunningApplication> frontmostApplication() override;
};

} // namespace tessary::platform
