#include "Platform/Workspace/WaylandWorkspace.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace tessary::platform {

WaylandWorkspace::WaylandWorkspace(Workspace& x11, AccessibilityClient& accessibility)
    : x11_(x11)
    , accessibility_(accessibility)
{
}

std::optional<RunningApplication> WaylandWorkspace::frontmostApplication()
{
    if (auto application = x11_.frontmostApplication()) {
        noted_.reset();
        return application;
    }
    auto application = accessibleFrontmost();
    note(application ? std::optional(application->processID) : std::nullopt);
    return application;
}

std::optional<RunningApplication> WaylandWorkspace::accessibleFrontmost()
{
    auto focused = accessibility_.focusedElementSystemWide();
    if (!focused.value) {
        return std::nullopt;
    }
    auto processID = accessibility_.processID(*focused.value);
    if (!processID || *processID <= 0) {
        return std::nullopt;
    }
    RunningApplication application { .processID = *processID };
    std::error_code error;
    auto executable = std::filesystem::read_symlink("/proc/" + std::to_string(*processID) + "/exe", error);
    if (!error) {
        application.executablePath = executable;
    }
    if (auto window = accessibility_.window(*focused.value)) {
        application.windowTitle = accessibility_.title(*window);
    }
    return application;
}

void WaylandWorkspace::note(std::optional<std::int32_t> processID)
{
    if (noted_ && *noted_ == processID) {
        return;
    }
    noted_ = processID;
    if (processID) {
        log_.info("frontmost: the compositor names no focused window; the application with the active "
                  "accessible window stands for it, pid={}",
            *processID);
    } else {
        log_.info("frontmost: the compositor names no focused window and no accessible application has an "
                  "active window");
    }
}

} // namespace tessary::platform
