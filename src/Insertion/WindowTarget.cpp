#include "Insertion/WindowTarget.h"

namespace tessary {

std::optional<WindowTarget> WindowTarget::of(const platform::RunningApplication& application)
{
    if (!application.windowID || *application.windowID == 0 || application.processID <= 0) {
        return std::nullopt;
    }
    return WindowTarget { .windowID = *application.windowID,
        .processID = application.processID,
        .instanceName = application.windowInstance,
        .className = application.windowClass,
        .title = application.windowTitle.value_or(std::string()) };
}

bool WindowTarget::isSameWindow(const platform::RunningApplication& live) const
{
    return live.windowID == windowID && live.processID == processID && live.windowInstance == instanceName
        && live.windowClass == className;
}

} // namespace tessary
