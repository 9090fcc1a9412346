#include "Platform/Workspace/FakeWorkspace.h"

namespace tessary::platform {

std::optional<RunningApplication> FakeWorkspace::frontmostApplication()
{
    return frontmost;
}

} // namespace tessary::platform
